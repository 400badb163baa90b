// The modern Maximus (4.x) BBS's areas.toml: one [[area]] table per area,
// describing each area as its MsgArea.Ctl block does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arealist/area_entry.h"
#include "arealist/tag8.h"
#include "checks/warning_count.h"
#include "formats/maximus4/maximus_limits.h"
#include "formats/format.h"

// What the Maximus table of an area had to change for the reader.
struct MaxareasChanges {
  bool control = false;          // a control byte of a value, now a space
  bool description_cut = false;  // so that the strings fit the start-up buffer
};

// The text of every table that comes from the settings alone, made once
// per run: what lies between the description and the tag, and what follows
// the path.
struct MaxareasLayout {
  explicit MaxareasLayout(const Settings& settings);

  const Settings& settings;
  std::string after_description;
  std::string after_path;
  bool control_bytes = false;  // a setting's value held one, now a space
  bool long_line = false;      // a line of settings alone is longer than the BBS reads
};

// Appends the [[area]] table of one entry, whose tag gave `name`, after a
// blank line, with the path of its message base. Numbered areas are named
// `number`. `scratch` holds the description
// meanwhile, which is cut so that the area's strings fit the start-up
// buffer; the area must be one the file takes. Says what had to change for
// the reader.
MaxareasChanges maxareas_entry(const MaxareasLayout& layout, const AreaEntry& entry,
                               const ShortName& name, std::string_view base,
                               std::int32_t number, TextBuffer& scratch, TextBuffer& text);

// The numeric names of the areas of a file: a bit for each, as a numbered
// file names its areas 1, 2, 3 and on, and a list of the few far beyond.
class AreaNumbers {
 public:
  void add(std::int32_t number);
  bool has(std::int32_t number) const;

 private:
  static constexpr std::int32_t kMostDense = 1 << 21;
  std::vector<bool> dense_;
  mutable std::vector<std::int32_t> far_;  // sorted when asked
  mutable bool far_sorted_ = true;
};

// A Maximus 4 areas.toml as its BBS and editor read it: the name,
// description, tag and path of every [[area]] table, the key of every
// [[division]], and the highest numeric area name. `problem` says why they
// would reject the whole file (a UTF-8 byte order mark, a line longer than
// they read, a line they cannot parse); reading stops there.
struct MaxAreasFile {
  struct Area {
    std::string name;
    std::string description;
    std::string tag;
    std::string path;
  };
  std::vector<Area> areas;  // kept by read_maxareas_file only
  std::vector<std::string> divisions;
  AreaNumbers numbers;  // the numeric area names
  std::optional<std::int32_t> highest_number;
  std::string problem;
};

// One [[area]] table as read: each value with where the file holds its
// bytes (nowhere when escapes make them differ). Valid during the call.
struct MaxAreaTable {
  FoundText name;
  FoundText description;
  FoundText tag;
  FoundText path;
  // The description's whole string, quotes and escapes, in its line and
  // in the file (kNowhere: not known there); not present without one.
  struct Field {
    bool present = false;
    std::string line;
    std::size_t in_line = 0;
    std::size_t size = 0;
    std::uint64_t at = kNowhere;
  };
  const Field* description_field = nullptr;
  // What start-up takes of its strings besides the description.
  std::size_t others = 0;
  // Its style and division as written, and the line of its header.
  std::string_view style = {};
  std::string_view division = {};
  std::uint64_t line = 0;
};
using EachMaxArea = std::function<void(const MaxAreaTable&)>;

// Reads the file, giving each [[area]] table to `each` once it is whole,
// and all else it holds to `contents`, whose areas stay empty. Takes over
// the open file and closes it; false after a read error.
bool read_maxareas_tables(std::FILE* file, MaxAreasFile& contents, const EachMaxArea& each);
// The same, with every area kept in `contents.areas`: for a short file.
bool read_maxareas_file(std::FILE* file, MaxAreasFile& contents);

// The same, into the table of areas, with each description to `held` when
// given: false also when the file would be rejected, and then the table
// gets nothing of it.
bool read_maxareas_areas(std::FILE* file, AreaTable& table, int output_file,
                         const DescriptionSink* descriptions, MaxAreasFile& contents);

// Reads the tags of the areas file at `path`, when it exists and `tags`,
// and its area names when `names` (the BBS finds areas by name), into
// `known`; `contents` gets what else the file holds.
void read_maxareas_known_tags(const Disk& disk, const std::string& path, bool tags, bool names,
                              KnownTags& known, MaxAreasFile& contents);

class MaximusFormat final : public Format {
 public:
  const char* keyword() const override { return "MAXAREAS"; }
  const std::string& output(const Settings& settings) const override { return settings.MAXAREAS; }
  const char* file_kind() const override { return "Maximus areas file"; }
  bool names_base() const override { return true; }
  bool takes(const Settings& settings, std::string_view tag) const override {
    return maxareas_takes_tag(settings, tag);
  }
  // Also keeps what the stage of an update needs of the file besides its
  // areas: whether the BBS would reject it, and its divisions.
  bool read_configured(const Settings&, const Disk& disk, std::FILE* existing, AreaTable& table,
                       int file, const DescriptionSink* descriptions) override;
  bool check_configured(const Settings& settings, const Disk& disk, std::FILE* existing,
                        ConfiguredLog& log) override;
  Role role() const override { return Role::kBbs; }
  const char* entry_word() const override { return "[[area]]"; }
  TagAgain tag_again(bool) const override { return {false, "the BBS shows two areas of one tag"}; }
  bool dos_paths() const override { return false; }
  bool number_named(std::int32_t number) const override { return number_names_.has(number); }
  // The BBS finds areas by name, and the first of a name wins.
  bool keeps_each_tag_once() const override { return true; }
  void read_known_tags(const Settings& settings, const Disk& disk, KnownTags& known) override {
    MaxAreasFile contents;
    read_maxareas_known_tags(disk, settings.MAXAREAS, true, !settings.numbered, known, contents);
  }
  bool takes_block_numbers() const override { return true; }
  bool holds_descriptions() const override { return true; }
  // A numbered area counts as named NUM1 for the cut of its description.
  std::string_view description_written(const Settings& settings, const AreaEntry& entry,
                                       std::string_view base) override;
  bool field_written(const Settings& settings, const AreaEntry& entry, std::string_view base,
                     const DescriptionField& field, std::string& bytes, std::string& why) override;
  StageProblem run(const Settings& settings, StageJob& job) override;
  void plan_leaves_out(const AreaEntry& entry) override { left_out_.add_area(entry); }
  void check_settings(SettingsWarnings& out, const std::string& config, const Settings& settings,
                      const SettingsNotes& notes) const override;
  void report(std::FILE* out, ReportPart part) const override;
  void add_mistakes(Mistakes& mistakes) const override;

  // Each area the stage writes, with its message base and what its table
  // had to change; the divisions of the file, for MAXDIV; and whether a
  // setting's value held a control byte or makes a line too long.
  void check_area(const AreaEntry& entry, std::string_view path, const MaxareasChanges& changes);
  void leave_out_area(const AreaEntry& entry) { left_out_.add_area(entry); }
  // The settings of every list: its MAXDIV among the file's divisions,
  // and what its values make of the lines every table shares.
  void check_lists(const BoneLists& lists, const std::vector<std::string>& divisions);

 private:
  // What the plan of an update read of the file besides its areas.
  std::string rejected_;
  std::vector<std::string> divisions_;
  AreaNumbers number_names_;
  std::optional<MaxareasLayout> layout_;  // for the descriptions written
  TextBuffer scratch_;
  std::string description_;
  WarningCount left_out_;
  WarningCount configured_;
  WarningCount control_;
  WarningCount cuts_;
  WarningCount long_paths_;
  SettingsWarnings settings_values_;
  bool several_settings_ = false;
};
