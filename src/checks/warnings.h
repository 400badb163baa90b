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
#include "control/settings.h"

class Warnings {
 public:
  explicit Warnings(const Settings& settings) : settings_(settings) {}

  // Each area the Squish stage writes, in bone file order, with the short
  // name of its tag.
  void check_squish_area(const AreaEntry& entry, const ShortName& name);
  // The SqaFix stage, once when it writes its file.
  void check_sqafix_stage();
  // Each area the message area stage writes, with its short name and the
  // block it wrote.
  void check_msgarea_area(const AreaEntry& entry, const ShortName& name,
                          std::string_view block);

  // Prints every warning found, one line each. The tags of areas that share
  // a message base are read again from the bone file for the message.
  void report(std::FILE* out);

 private:
  // How often one kind of problem was seen, and its first example.
  struct Summary {
    std::uint64_t count = 0;
    std::string first;
    // Counts one more; true when it is the first, whose example is wanted.
    bool add() { return ++count == 1; }
  };

  // One area's message base: the short name in upper case, packed into a
  // number, and the tag as a hash, so that memory stays small per area.
  struct PathUse {
    std::uint64_t name;
    std::uint64_t tag_hash;
    std::uint64_t line;
  };

  void track_path(const AreaEntry& entry, const std::string& tag8,
                  std::uint64_t line);
  void report_clashes(std::FILE* out);

  const Settings& settings_;
  std::uint64_t squish_lines_ = 0;
  std::uint64_t msgarea_lines_ = 0;
  std::vector<PathUse> paths_;
  Summary long_tags_;
  bool bad_group_ = false;
  Summary bad_area_names_;
  Summary long_lines_;
  Summary comment_characters_;
};
