// Warnings about written entries that the programs reading them would
// misread. They go to standard error and change nothing that is written
// and not the exit status.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "arealist/area_entry.h"
#include "arealist/tag8.h"
#include "settings/settings.h"

// The lines of a MsgArea block as written, without their line ends: those
// that differ from block to block, and those that every block shares.
struct MsgareaLines {
  std::string_view area;  // " MsgArea" and the name
  std::string_view desc;
  std::string_view tag;
  std::string_view path;
  bool desc_cut = false;  // the Desc value was cut to fit its line
};
// How an EchoArea line of SqaFix fits the line length SqaFix reads.
struct SqafixFit {
  bool description_cut = false;
  bool too_long = false;  // even with no description
};
// What the Husky line of an area had to change in its description, so that
// the reader reads it back as the list's text.
struct HuskyChanges {
  bool bracket = false;   // "[" written "[[]", not to start a variable
  bool quote = false;     // a quote that ends a word written "'"
  bool hash = false;      // a lone "#" written "[#]", not to start a comment
  bool backtick = false;  // "`" written "'"
  bool blanks = false;    // tabs or runs of blanks read as one space
  bool carriage_return = false;  // dropped, as the reader drops it
};
// What the Maximus table of an area had to change for the reader.
struct MaxareasChanges {
  bool control = false;          // a control byte of a value, now a space
  bool description_cut = false;  // so that the strings fit the start-up buffer
};
struct MsgareaSharedLines {
  std::string_view acs;
  std::string_view style;
  std::string_view origin;
};

class Warnings {
 public:
  explicit Warnings(const Settings& settings) : settings_(settings) {}

  // Each area the Squish stage writes, in bone file order, with the short
  // name of its tag and the path of its message base; and each it leaves
  // out, since Squish cannot read its tag.
  void check_squish_area(const AreaEntry& entry, const ShortName& name, std::string_view base);
  void leave_out_squish_area(const AreaEntry& entry);
  // Each area the SqaFix stage writes, whether its description was cut to
  // fit the line and whether the line is too long even so; each it leaves
  // out; and the stage once when it wrote its file.
  void check_sqafix_area(const AreaEntry& entry, const SqafixFit& fit);
  void leave_out_sqafix_area(const AreaEntry& entry);
  void check_sqafix_stage();
  // The lines that every MsgArea block shares, once before the first; each
  // area the message area stage writes, with its short name and the lines
  // of the block it wrote; each area it leaves out; and the stage once when
  // it wrote its file.
  void check_msgarea_shared_lines(const MsgareaSharedLines& lines);
  void check_msgarea_area(const AreaEntry& entry, const ShortName& name,
                          const MsgareaLines& lines);
  void leave_out_msgarea_area(const AreaEntry& entry);
  void check_msgarea_stage();
  // The Husky stage: each area it writes, with what its description had to
  // change; each it leaves out for its tag, and, outside an update, each
  // that its file configures already; and the includes of the file that
  // it could not read.
  void check_husky_area(const AreaEntry& entry, const ShortName& name,
                        const HuskyChanges& changes);
  void leave_out_husky_area(const AreaEntry& entry);
  void count_husky_configured(const AreaEntry& entry);
  void check_husky_includes(const std::vector<std::string>& unread);
  // The Maximus stage: each area it writes, with its message base and what
  // its table had to change; each it leaves out for its tag, and each that
  // its file holds already; the divisions of the file, for MAXDIV; and
  // whether a setting's value held a control byte.
  void check_maxareas_area(const AreaEntry& entry, const ShortName& name, std::string_view path,
                           const MaxareasChanges& changes);
  void leave_out_maxareas_area(const AreaEntry& entry);
  void count_maxareas_configured(const AreaEntry& entry);
  void check_maxareas_division(const std::vector<std::string>& divisions);
  void check_maxareas_settings(bool control_bytes, bool long_line) {
    maxareas_settings_control_ = control_bytes;
    maxareas_settings_long_line_ = long_line;
  }

  // For --update, where the plan reads every area before the stages and
  // gives each new area a base of its own: each bone line that repeats an
  // earlier line's tag, and the name of each new message base.
  void plan_decides_bases();
  void check_repeat(const AreaEntry& entry, std::uint64_t first_line, std::string_view first_tag);
  void check_new_base_name(const AreaEntry& entry, std::string_view name);
  // For --update, where the stages are given only the areas their files
  // take: each area left out of the Squish and SqaFix files, or out of
  // MsgArea.Ctl, that they would otherwise get.
  void plan_leaves_out(const AreaEntry& entry, bool of_tosser_files, bool of_control_file,
                       bool of_husky_file, bool of_maxareas_file);

  // Prints every warning found, one line each. The tags of the areas named
  // in them are read again from the bone file.
  void report(std::FILE* out);

 private:
  enum class Stage { kNone, kPlan, kSquish, kSqafix, kMsgarea, kHusky, kMaxareas };

  // How often one kind of problem was seen, and its first example.
  struct Summary {
    std::uint64_t count = 0;
    std::string first;
    // Counts one more; true when it is the first, whose example is wanted.
    bool add() { return ++count == 1; }
    // Counts the area when `seen`, the first with its tag and line.
    void add_area(const AreaEntry& entry, bool seen = true);
  };

  // One area of the bone file: its short name in upper case, packed into a
  // number, and its tag in upper case as a hash, so that memory stays small
  // per area.
  struct AreaRecord {
    std::uint64_t name;
    std::uint64_t tag_hash;
    std::uint64_t line;
  };

  // The first of the bone file's lines with a tag that a later line
  // repeats, and the first such later line.
  struct Repeats {
    std::uint64_t count = 0;
    std::uint64_t first_line = 0;
    std::uint64_t line = 0;
    std::string first_tag;
    std::string tag;
  };

  // The areas of the bone file are recorded by the first stage that reads
  // them, and their short names checked by the first that writes them.
  void record_area(Stage stage, const AreaEntry& entry, const ShortName& name);
  void record_sqafix_area(const AreaEntry& entry);
  // Counts a tag with a byte outside printable ASCII, in the first stage
  // that checks tags.
  void check_tag_bytes(Stage stage, const AreaEntry& entry);
  // Counts an area left out of the Squish and SqaFix files once, by the
  // first stage that leaves it out.
  void leave_out_of_tosser_files(Stage stage, const AreaEntry& entry);
  void check_short_name(Stage stage, const AreaEntry& entry, std::string_view name);
  static void group_by_name(AreaRecord* begin, AreaRecord* end, int shift);
  void report_areas(std::FILE* out);
  // Counts a long line or a comment character in one line of a block.
  void check_msgarea_line(const char* keyword, bool long_line, bool commented,
                          const AreaEntry& entry, std::string_view area_name) {
    if (long_line || commented) count_msgarea_line(keyword, long_line, commented, entry, area_name);
  }
  void count_msgarea_line(const char* keyword, bool long_line, bool commented,
                          const AreaEntry& entry, std::string_view area_name);

  const Settings& settings_;
  Stage records_by_ = Stage::kNone;
  Stage names_by_ = Stage::kNone;
  Stage tosser_left_out_by_ = Stage::kNone;
  Stage tags_by_ = Stage::kNone;
  std::vector<AreaRecord> areas_;
  ShortName other_name_;  // of an area that a stage derives no short name for
  Repeats repeats_;
  Summary eight_bit_tags_;
  Summary left_out_of_tosser_files_;
  Summary long_base_paths_;
  Summary sqafix_cuts_;
  Summary long_sqafix_lines_;
  Summary left_out_of_control_file_;
  Summary desc_cuts_;
  Summary husky_left_out_;
  Summary husky_configured_;
  Summary husky_brackets_;
  Summary husky_quotes_;
  Summary husky_hashes_;
  Summary husky_backticks_;
  Summary husky_blanks_;
  Summary husky_carriage_returns_;
  std::vector<std::string> unread_includes_;
  Summary maxareas_left_out_;
  Summary maxareas_configured_;
  Summary maxareas_control_;
  Summary maxareas_cuts_;
  Summary maxareas_long_paths_;
  bool missing_division_ = false;
  bool maxareas_settings_control_ = false;
  bool maxareas_settings_long_line_ = false;
  Summary bad_short_names_;
  bool bad_group_ = false;
  bool bad_origin_ = false;
  Summary bad_area_names_;
  // What the lines that every block shares hold.
  bool long_acs_line_ = false;
  bool long_style_line_ = false;
  bool long_origin_line_ = false;
  bool origin_commented_ = false;
  Summary long_lines_;
  Summary comment_characters_;
};
