// The SqaFix areafix configuration: one EchoArea line per area, with group,
// quoted description and flags.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "arealist/area_entry.h"
#include "checks/warning_count.h"
#include "formats/format.h"
#include "formats/shared/tosser_words.h"

// SqaFix reads lines into an 8,192-byte buffer with their CR LF and a NUL,
// and refuses the whole file at a longer one.
constexpr std::size_t kMaxSqafixLine = 8189;

// How an EchoArea line of SqaFix fits the line length SqaFix reads.
struct SqafixFit {
  bool description_cut = false;
  bool too_long = false;  // even with no description
  // Where the description, as written, stands in the text.
  std::size_t description_at = 0;
  std::size_t description_size = 0;
};

// Appends the SqaFix EchoArea line of one entry to `text`, its description
// cut where the line would be longer than SqaFix reads; says whether it was
// cut, and whether the line is too long even without a description (it is
// then written with the whole description).
SqafixFit sqafix_entry(const Settings& settings, const AreaEntry& entry,
                       TextBuffer& text);

// SqaFix: the tag of every EchoArea line, and to `descriptions`, when given, its
// quoted description; lines that start with ";" or "%" are comments; to
// `squish_cfg`, when given, the file its SquishCfg line names (empty for
// none). Takes over the open file and closes it; false after a read error.
bool read_sqafix_areas(std::FILE* file, AreaTable& table, int output_file,
                       const DescriptionSink* descriptions = nullptr,
                       std::string* squish_cfg = nullptr, ConfiguredLog* log = nullptr,
                       const std::string& path = {});

class SqafixFormat final : public Format {
 public:
  const char* keyword() const override { return "SQACFG"; }
  const std::string& output(const Settings& settings) const override { return settings.SQACFG; }
  const char* file_kind() const override { return "SqaFix config file"; }
  bool names_base() const override { return false; }
  Role role() const override { return Role::kAreafix; }
  TagAgain tag_again(bool) const override { return {false, "SqaFix takes it without a word"}; }
  bool check_configured(const Settings& settings, const Disk&, std::FILE* existing,
                        ConfiguredLog& log) override {
    AreaTable table;
    return read_sqafix_areas(existing, table, 0, nullptr, nullptr, &log, settings.SQACFG);
  }
  // SqaFix refuses the areas that Squish does not toss.
  bool takes(const Settings&, std::string_view tag) const override { return tosser_takes(tag); }
  // Also finds out whether SqaFix checks its areas against the Squish file
  // that the run writes.
  bool read_configured(const Settings& settings, const Disk& disk, std::FILE* existing,
                       AreaTable& table, int file, const DescriptionSink* descriptions) override;
  bool holds_descriptions() const override { return true; }
  std::string_view description_written(const Settings& settings, const AreaEntry& entry,
                                       std::string_view base) override;
  bool field_written(const Settings& settings, const AreaEntry& entry, std::string_view base,
                     const DescriptionField& field, std::string& bytes, std::string& why) override;
  StageProblem run(const Settings& settings, StageJob& job) override;
  bool reads_tosser_words() const override { return true; }
  void check_settings(SettingsWarnings& out, const std::string& config, const Settings& settings,
                      const SettingsNotes& notes) const override;
  void report(std::FILE* out, ReportPart part) const override;
  void add_mistakes(Mistakes& mistakes) const override;

  // How the line of each area the stage writes fits what SqaFix reads;
  // and once it wrote its file:
  void check_fit(const AreaEntry& entry, const SqafixFit& fit);
  // The GROUP of every list's settings.
  void check_stage(const BoneLists& lists);

 private:
  TextBuffer scratch_;  // for the descriptions written
  WarningCount cuts_;
  WarningCount long_lines_;
  SettingsWarnings bad_groups_;
  bool several_settings_ = false;
  std::string other_squish_cfg_;  // the warning about SquishCfg, if any
};
