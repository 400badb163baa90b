// The message area control file stage: one MsgArea block per area.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "arealist/area_entry.h"
#include "arealist/tag8.h"
#include "checks/warning_count.h"
#include "formats/format.h"

// The area compiler reads its file in pieces of 119 bytes (a 120-byte
// buffer with its NUL): what a longer line holds past them is read as a
// line of its own.
constexpr std::size_t kMaxControlLine = 119;

// Where the values of the keyword lines of a MsgArea block begin, and the
// text before the name of a MsgArea line.
constexpr std::size_t kControlValueColumn = 17;
constexpr std::size_t kControlAreaColumn = 9;

// MsgArea.Ctl takes an area whose Tag line, and under named areas whose
// MsgArea line, the area compiler reads whole.
inline bool control_file_takes(const Settings& settings, std::string_view tag) {
  bool named = !settings.numbered;
  return kControlValueColumn + tag.size() <= kMaxControlLine &&
         (!named || kControlAreaColumn + tag.size() <= kMaxControlLine);
}

// The lines of a MsgArea block as written, without their line ends: those
// that differ from block to block.
struct MsgareaLines {
  std::string_view area;  // " MsgArea" and the name
  std::string_view desc;
  std::string_view tag;
  std::string_view path;
  bool desc_cut = false;  // the Desc value was cut to fit its line
};

// The text of every block that comes from the settings alone, made once
// per run: the lines that every block shares, and the text between the
// values that differ, with their line ends and keywords.
struct MsgareaLayout {
  explicit MsgareaLayout(const Settings& settings);

  const Settings& settings;
  std::string acs_line;     // without the line end, as the two below
  std::string style_line;
  std::string origin_line;
  std::string after_name;   // up to the Desc value
  std::string after_desc;   // up to the Tag value
  std::string after_tag;    // up to the Path value
  std::string after_path;   // to the end of the block
  // What the lines that every block shares hold, for the warnings.
  bool long_acs_line = false;
  bool long_style_line = false;
  bool long_origin_line = false;
  bool origin_commented = false;
};

// Appends the MsgArea block of one entry, whose tag gave `name`, to `text`,
// with the path of its message base, and shows its lines in `lines`.
// Numbered areas (MANS NUMBER) are named `number`.
void msgarea_entry(const MsgareaLayout& layout, const AreaEntry& entry,
                   const ShortName& name, std::string_view base, std::int32_t number,
                   TextBuffer& text, MsgareaLines& lines);

// MsgArea.Ctl: the Tag and Path of every MsgArea block, and its name when
// that is a number; ";" and "%" anywhere start a comment; keywords are read
// in any case; to `descriptions`, when given, each block's Desc value. The blocks
// of the files it includes count as its own, where the Include line stands.
// (See Includes for where their names are looked for; `path` is the file's
// own name.) Takes over the open file and closes it; false after a read
// error, or when a file it includes cannot be read or includes itself,
// which `problem` then says.
bool read_msgarea_areas(std::FILE* file, const std::string& path, AreaTable& table,
                        int output_file, const Disk& disk,
                        const DescriptionSink* descriptions = nullptr,
                        std::string* problem = nullptr, ConfiguredLog* log = nullptr);

// Appends the Desc value of an area, cut so that its line fits what the
// area compiler reads as one line; true when it was cut.
bool append_desc_value(const Settings& settings, const ShortName& name, const AreaEntry& entry,
                       TextBuffer& text);

// The value of a keyword line of a block as the area compiler reads it:
// after the keyword, up to a ";" or "%", without outer blanks; and the same
// of the text after the keyword.
std::string_view msgarea_value(std::string_view line);
std::string_view msgarea_value_text(std::string_view value);

class MsgareaFormat final : public Format {
 public:
  const char* keyword() const override { return "MSGCTL"; }
  const std::string& output(const Settings& settings) const override { return settings.MSGCTL; }
  const char* file_kind() const override { return "MsgArea.Ctl file"; }
  bool names_base() const override { return true; }
  bool takes(const Settings& settings, std::string_view tag) const override {
    return control_file_takes(settings, tag);
  }
  bool read_configured(const Settings& settings, const Disk& disk, std::FILE* existing,
                       AreaTable& table, int file, const DescriptionSink* descriptions) override {
    return read_msgarea_areas(existing, settings.MSGCTL, table, file, disk, descriptions,
                              &unread_);
  }
  bool check_configured(const Settings& settings, const Disk& disk, std::FILE* existing,
                        ConfiguredLog& log) override {
    AreaTable table;
    return read_msgarea_areas(existing, settings.MSGCTL, table, 0, disk, nullptr, &unread_, &log);
  }
  Role role() const override { return Role::kBbs; }
  const char* entry_word() const override { return "MsgArea"; }
  TagAgain tag_again(bool) const override {
    return {false, "the tosser feeds one base, the BBS may show the other"};
  }
  const std::string& why_unread() const override { return unread_; }
  bool holds_descriptions() const override { return true; }
  std::string_view description_written(const Settings& settings, const AreaEntry& entry,
                                       std::string_view base) override;
  bool field_written(const Settings& settings, const AreaEntry& entry, std::string_view base,
                     const DescriptionField& field, std::string& bytes, std::string& why) override;
  // Numbered blocks: a Maximus 4 table of the same area takes its number.
  bool gives_block_numbers(const Settings& settings) const override { return settings.numbered; }
  StageProblem run(const Settings& settings, StageJob& job) override;
  void plan_leaves_out(const AreaEntry& entry) override { leave_out_area(entry); }
  void check_settings(SettingsWarnings& out, const std::string& config, const Settings& settings,
                      const SettingsNotes& notes) const override;
  void report(std::FILE* out, ReportPart part) const override;
  void add_mistakes(Mistakes& mistakes) const override;

  // Each area the stage writes, with its short name, the lines of the
  // block and the layout of its list; each area it leaves out; and the
  // stage once when it wrote its file, with the ORIGIN of every list.
  void check_area(const AreaEntry& entry, const ShortName& name, const MsgareaLines& lines,
                  const MsgareaLayout& layout);
  void leave_out_area(const AreaEntry& entry) { left_out_.add_area(entry); }
  void check_stage(const BoneLists& lists);

 private:
  // Counts a long line or a comment character in one line of a block.
  void check_line(const char* keyword, bool long_line, bool commented, const AreaEntry& entry,
                  std::string_view area_name) {
    if (long_line || commented) count_line(keyword, long_line, commented, entry, area_name);
  }
  void count_line(const char* keyword, bool long_line, bool commented, const AreaEntry& entry,
                  std::string_view area_name);

  TextBuffer scratch_;
  WarningCount left_out_;
  WarningCount desc_cuts_;
  WarningCount bad_area_names_;
  WarningCount long_lines_;
  WarningCount comment_characters_;
  SettingsWarnings bad_origins_;
  bool several_settings_ = false;
  std::string unread_;  // why the plan could not read the file
};
