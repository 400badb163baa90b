// The numbers that the new areas of one numbered file take, as the plan of
// the run decided them: some given to an area by its line (the number of
// its list's block, or the one another file names it by already), every
// other one after the one before, each list starting at its own first
// number at the earliest. The plan makes one for each file that numbers
// its areas; the file's stage only asks for the next.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "arealist/area_entry.h"

class NewNumbers {
 public:
  NewNumbers() = default;
  // The numbers run on from `first`; with `list_firsts` (by list), a
  // numbered area of a later list takes at least that list's first number.
  explicit NewNumbers(std::int32_t first, std::vector<std::int32_t> list_firsts = {})
      : next_(first), list_firsts_(std::move(list_firsts)) {}

  // The area of bone line `line` takes `number`, apart from the run of the
  // others. Given in the order of the lines.
  void give(std::uint64_t line, std::int32_t number) { given_.emplace_back(line, number); }

  // The run of numbers goes on past a number the file holds already.
  void begin_after(std::int32_t number);

  // The number of `entry`, the next numbered area the file gets; the areas
  // are asked for in the order of their lines. After the largest 32-bit
  // number the run wraps around to the smallest.
  std::int32_t next(const AreaEntry& entry);

 private:
  std::int32_t next_ = 0;
  std::vector<std::int32_t> list_firsts_;
  std::uint32_t list_ = 0;
  std::vector<std::pair<std::uint64_t, std::int32_t>> given_;
  std::size_t given_at_ = 0;
};
