// The Squish tosser's configuration: one EchoArea line per area, with the
// path of its message base.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "arealist/area_entry.h"
#include "arealist/tag8.h"
#include "checks/warning_count.h"
#include "formats/format.h"
#include "formats/shared/tosser_words.h"

// Appends the Squish EchoArea line of one area to `text`: its written tag
// and the path of its message base.
void squish_entry(const Settings& settings, std::string_view written_tag,
                  std::string_view base, TextBuffer& text);

// Squish: lines whose first word is EchoArea, in any case, give the tag
// (second word) and its message base (third); the paths of NetArea,
// BadArea, DupeArea and LocalArea lines are bases in use. Words are split
// on spaces and tabs; ";" anywhere starts a comment. The files it
// includes count as its own, where they stand, and the AREAS.BBS file it
// names after them (see Includes for where their names are looked for;
// `path` is the file's own name). Takes over the open file and closes it;
// false after a read error, or when a file it names cannot be read or
// includes itself, which `problem` then says.
bool read_squish_areas(std::FILE* file, const std::string& path, AreaTable& table,
                       int output_file, const Disk& disk, std::string* problem = nullptr,
                       ConfiguredLog* log = nullptr);

class SquishFormat final : public Format {
 public:
  const char* keyword() const override { return "SQCFG"; }
  const std::string& output(const Settings& settings) const override { return settings.SQCFG; }
  const char* file_kind() const override { return "Squish config file"; }
  bool names_base() const override { return true; }
  Role role() const override { return Role::kTosser; }
  TagAgain tag_again(bool same_base) const override {
    return {false, same_base ? "Squish takes the two as one area"
                             : "Squish warns and takes the later path"};
  }
  bool takes(const Settings&, std::string_view tag) const override { return tosser_takes(tag); }
  bool read_configured(const Settings& settings, const Disk& disk, std::FILE* existing,
                       AreaTable& table, int file, const DescriptionSink*) override {
    return read_squish_areas(existing, settings.SQCFG, table, file, disk, &unread_);
  }
  const std::string& why_unread() const override { return unread_; }
  bool check_configured(const Settings& settings, const Disk& disk, std::FILE* existing,
                        ConfiguredLog& log) override {
    AreaTable table;
    return read_squish_areas(existing, settings.SQCFG, table, 0, disk, &unread_, &log);
  }
  StageProblem run(const Settings& settings, StageJob& job) override;
  bool reads_tosser_words() const override { return true; }
  void check_settings(SettingsWarnings& out, const std::string& config, const Settings& settings,
                      const SettingsNotes& notes) const override;
  void report(std::FILE* out, ReportPart part) const override;
  void add_mistakes(Mistakes& mistakes) const override;

  // The path of the message base of each area the stage writes.
  void check_path(const AreaEntry& entry, std::string_view base);

 private:
  WarningCount long_base_paths_;
  std::string unread_;  // why the plan could not read the file
};
