// The Husky tosser's configuration (fidoconfig): one EchoArea line per
// area, with the path of its message base and its description written so
// that the reader takes it as the list's text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "arealist/area_entry.h"
#include "arealist/tag8.h"
#include "checks/warning_count.h"
#include "formats/format.h"

// The Husky reader takes a tag as it is when it holds no backtick (a
// shell command), no "[" (a variable), no double quote (a quoted tag) and
// no carriage return (which it drops), and is no lone "#" (a comment).
inline bool husky_takes_tag(std::string_view tag) {
  for (char c : tag)
    if (c == '`' || c == '[' || c == '"' || c == '\r') return false;
  return tag != "#";
}

// Where the Husky reader sees a comment begin in a line: at a "#" with a
// blank before it and a blank or the end after it; npos for none.
inline std::size_t husky_comment_start(std::string_view line) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  for (std::size_t at = line.find('#', 1); at != std::string_view::npos; at = line.find('#', at + 1))
    if (blank(line[at - 1]) && (at + 1 == line.size() || blank(line[at + 1]))) return at;
  return std::string_view::npos;
}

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

// Appends the Husky EchoArea line of one entry to `text`: its tag, the path
// of its message base, the group and the description, then HPTSTR. Says
// what had to change in the description for the reader to read it back.
HuskyChanges husky_entry(const Settings& settings, const AreaEntry& entry,
                         std::string_view base, TextBuffer& text);

// Husky (fidoconfig): the tag and path of every EchoArea line, its keyword
// in any case, in the file and in the files its include lines name (each
// opened as named, once). A line that ends in a blank and a backslash goes
// on in the next one; "#" begins a comment at the start of a line, and
// where it stands between blanks or before the end; a tag in double quotes
// holds what lies between them. The names of includes that could not be
// read, or that hold a variable, go to `unread_includes`; to `descriptions`, when
// given, the description of each line. Takes over the open file and closes
// it; false after a read error.
bool read_husky_areas(std::FILE* file, AreaTable& table, int output_file, const Disk& disk,
                      std::vector<std::string>& unread_includes,
                      const DescriptionSink* descriptions = nullptr,
                      ConfiguredLog* log = nullptr, const std::string& path = {});

// The description of one Husky EchoArea line (a whole line, its
// continuations joined) as the reader reads it: comments taken out, "[[]"
// and "[#]" read as "[" and "#", and the words of a quoted -d value joined
// by single spaces; empty when there is no -d, which `has_description`
// then tells, and when the line is read where it is (it holds no "[" and
// no carriage return), `value_in_line` the -d value's words in it. False
// when the line is no EchoArea line, holds another variable, or its quote
// is not closed.
bool read_husky_description(std::string_view line, std::string& description,
                            bool* has_description = nullptr,
                            std::string_view* value_in_line = nullptr);

// Whether the reader reads the line `after` as the same entry as the line
// `before`: the same keyword, tag and path, and a description.
bool husky_same_entry(std::string_view before, std::string_view after);

class HuskyFormat final : public Format {
 public:
  const char* keyword() const override { return "HPTCFG"; }
  const std::string& output(const Settings& settings) const override { return settings.HPTCFG; }
  const char* file_kind() const override { return "Husky config file"; }
  bool names_base() const override { return true; }
  bool takes(const Settings&, std::string_view tag) const override { return husky_takes_tag(tag); }
  // With its includes, whose names it keeps, once, when they cannot be
  // read.
  bool read_configured(const Settings&, const Disk& disk, std::FILE* existing, AreaTable& table,
                       int file, const DescriptionSink* descriptions) override;
  bool check_configured(const Settings& settings, const Disk& disk, std::FILE* existing,
                        ConfiguredLog& log) override;
  Role role() const override { return Role::kTosser; }
  TagAgain tag_again(bool) const override {
    return {true, "the reader refuses the whole configuration: hpt tosses nothing"};
  }
  bool dos_paths() const override { return false; }
  bool holds_descriptions() const override { return true; }
  std::string_view description_written(const Settings& settings, const AreaEntry& entry,
                                       std::string_view base) override;
  bool field_written(const Settings& settings, const AreaEntry& entry, std::string_view base,
                     const DescriptionField& field, std::string& bytes, std::string& why) override;
  // The reader refuses its whole configuration at a tag defined twice.
  bool keeps_each_tag_once() const override { return true; }
  void read_known_tags(const Settings& settings, const Disk& disk, KnownTags& known) override;
  StageProblem run(const Settings& settings, StageJob& job) override;
  void plan_leaves_out(const AreaEntry& entry) override { left_out_.add_area(entry); }
  std::string refusal(const BoneLists& lists) const override;
  void check_settings(SettingsWarnings& out, const std::string& config, const Settings& settings,
                      const SettingsNotes& notes) const override;
  void report(std::FILE* out, ReportPart part) const override;
  void add_mistakes(Mistakes& mistakes) const override;

  // Counts what the description of an entry had to change.
  void count_changes(const AreaEntry& entry, const HuskyChanges& changes);

 private:
  // Reads the tags the file and its includes configure into `known`.
  void read_file(const Settings& settings, const Disk& disk, KnownTags& known,
                 std::vector<std::string>& unread) const;

  TextBuffer scratch_;  // for the descriptions written
  std::string description_;
  WarningCount left_out_;
  WarningCount configured_;
  WarningCount brackets_;
  WarningCount quotes_;
  WarningCount hashes_;
  WarningCount backticks_;
  WarningCount blanks_;
  WarningCount carriage_returns_;
  std::vector<std::string> unread_includes_;
};
