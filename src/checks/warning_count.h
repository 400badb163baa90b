// A counted warning: how often one kind of problem was seen, and its first
// example, printed as one line at the end of a run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "arealist/area_entry.h"

struct WarningCount {
  std::uint64_t count = 0;
  std::string first;
  // Counts one more; true when it is the first, whose example is wanted.
  bool add() { return ++count == 1; }
  // Counts the area when `seen`, the first with its tag and line.
  void add_area(const AreaEntry& entry, bool seen = true);
  // "`what`: N, first <example>`advice`".
  std::string text(const std::string& what, const std::string& advice = "") const;
  // Prints that text as a warning when anything was counted.
  void print(std::FILE* out, const std::string& what, const std::string& advice = "") const;
};
