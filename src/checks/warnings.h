// Warnings about the areas of a run that are not about one reader: tags
// that repeat, message bases that two areas share, short names DOS cannot
// use, tags other systems may read in another code page, and areas left
// out of both tosser files. They go to standard error and change nothing
// that is written and not the exit status.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "arealist/area_entry.h"
#include "arealist/bone_lists.h"
#include "arealist/list_summary.h"
#include "arealist/tag8.h"
#include "checks/warning_count.h"
#include "settings/settings.h"

// Which areas the files of a run get, as their formats tell.
struct AreaReach {
  // Some file gets an area of this tag.
  std::function<bool(std::string_view tag)> written;
  // Some file names the message base of an area of this tag.
  std::function<bool(std::string_view tag)> base_named;
  // The Squish or the SqaFix file of the run leaves an area of this tag
  // out, its tag being longer than Squish reads of a word.
  std::function<bool(std::string_view tag)> left_out_of_tosser_files;
  // Some file of the run names message bases at all.
  bool bases_named = false;
};

class Warnings {
 public:
  // `lists` are the run's lists, whose lines the warnings name.
  Warnings(const BoneLists& lists, AreaReach reach) : lists_(lists), reach_(std::move(reach)) {}

  // For a run without --update, each area of the lists that the run
  // reads, with the short name of its tag, from one reading of them before
  // the stages: its tag bytes, its record for the tags that repeat and the
  // bases that areas share, its short name, and whether the tosser files
  // leave it out.
  void check_area(const AreaEntry& entry, const ShortName& name);

  // For --update, where the plan reads every area before the stages and
  // gives each new area a base of its own: each bone line that repeats an
  // earlier line's tag (of its own list or an earlier one), the name of
  // each new message base, and of each area some file gets, its tag bytes
  // and whether the tosser files leave it out.
  void plan_decides_bases() { plan_decides_bases_ = true; }
  void check_repeat(const AreaEntry& entry, std::uint64_t first_line, std::string_view first_tag);
  void check_new_base_name(const AreaEntry& entry, std::string_view name) {
    count_short_name(entry, name);
  }
  void check_tag_bytes(const AreaEntry& entry);
  void leave_out_of_tosser_files(const AreaEntry& entry) { left_out_of_tosser_files_.add_area(entry); }

  // The file echo lines of the lists, filled in by the reading that checks
  // the areas, or by an update's first reading of the lists.
  FileEchoLines* file_echo_lines() { return &file_echo_lines_; }

  // Prints the warnings, one line each, in two parts: what comes before the
  // warnings of each format's entries, and the short names, after them.
  void report_areas(std::FILE* out);
  void report_short_names(std::FILE* out) const;

 private:
  // One area of the bone file: its short name in upper case, packed into a
  // number, its tag in upper case as a hash, and its line, in 16 bytes, so
  // that memory stays small per area.
  struct AreaRecord {
    std::uint64_t name;
    std::uint32_t tag_hash;
    std::uint32_t line;
  };
  static constexpr std::uint64_t kLastRecordedLine = 0xFFFFFFFFu;
  struct Records {
    std::vector<AreaRecord> areas;
    bool past_last_line = false;  // areas after kLastRecordedLine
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

  void add_record(const AreaEntry& entry, const ShortName& name);
  void report_list_repeats(std::FILE* out) const;
  void count_short_name(const AreaEntry& entry, std::string_view name);
  static void group_by_name(AreaRecord* begin, AreaRecord* end, int shift);
  void report_repeats_and_clashes(std::FILE* out);

  const BoneLists& lists_;
  AreaReach reach_;
  bool plan_decides_bases_ = false;
  Records records_;
  Repeats repeats_;
  // For --update: the areas of a list that an earlier list has, by their
  // lines and that list's line, the first few with their tag.
  struct ListRepeat {
    std::uint64_t line;
    std::uint64_t first_line;
    std::string tag;
  };
  std::vector<ListRepeat> list_repeats_;
  std::uint64_t list_repeat_count_ = 0;
  FileEchoLines file_echo_lines_;
  // Places of the lists from which the tags of the lines the warnings name
  // are read back.
  LinePlaces places_;
  WarningCount eight_bit_tags_;
  WarningCount left_out_of_tosser_files_;
  WarningCount bad_short_names_;
};
