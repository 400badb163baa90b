/*
 * Checks the numbering within blocks through a table of cases, then the numbering past all numbers
 * without any blocks, both up to the wrap at the largest 32-bit number.
 */
#include "configured/number_blocks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// `start` has to be one of `starts` or at least not below the lowest, as the queries dereference
// its block.
struct BlockCase {
  const char* name;
  std::vector<std::int32_t> starts;
  std::vector<std::int32_t> in_use;
  std::int32_t start;  // the block asked about
  std::optional<std::int32_t> next;
  std::optional<std::int32_t> last;
};

// In the full block, 1999 is the highest in use, so the next would be 2000, past the last number
// 1999, and the result is nullopt.
TEST(NumberBlocks, EachBlockGoesOnFromItsOwnHighestNumber) {
  const BlockCase cases[] = {
      {"a block with no area yet starts at its first number", {100, 1000, 2000}, {100, 101, 2000},
       1000, 1000, 1999},
      {"the lowest block", {100, 1000, 2000}, {100, 101, 1000, 2000, 2001}, 100, 102, 999},
      {"the highest block has no end", {100, 1000, 2000}, {2000, 5000}, 2000, 5001, std::nullopt},
      {"the starts in any order", {2000, 100, 1000}, {100, 1000, 1001}, 1000, 1002, 1999},
      {"a full block", {100, 1000, 2000}, {1998, 1999, 2001}, 1000, std::nullopt, 1999},
      {"one number short of full", {100, 1000, 2000}, {1998}, 1000, 1999, 1999},
      {"two lists with one first number share a block", {100, 100, 1000}, {100, 101}, 100, 102,
       999},
      {"numbers below every block are in none", {100, 1000}, {5, 99}, 100, 100, 999},
      {"a negative first number", {-100, 0}, {-100, -99, 0}, -100, -98, -1},
      {"the highest block wraps around", {0, 100}, {INT_MAX}, 100, INT_MIN, std::nullopt},
  };
  for (const BlockCase& c : cases) {
    // A fresh object for each case, since the overall highest outlives a new set_starts.
    NumberBlocks numbers;
    numbers.set_starts(c.starts);
    for (std::int32_t number : c.in_use) numbers.add(number);
    EXPECT_EQ(numbers.next_in(c.start), c.next) << c.name;
    EXPECT_EQ(numbers.last_of(c.start), c.last) << c.name;
  }
}

// No starts are set here, so each added number falls in no block and moves only the overall
// highest.
TEST(NumberBlocks, PastAllIsOnePastTheHighestOrTheFloor) {
  NumberBlocks numbers;
  EXPECT_FALSE(numbers.has_blocks());
  EXPECT_EQ(numbers.next_after_all(100), 100);
  numbers.add(42);
  numbers.add(7);
  EXPECT_EQ(numbers.highest(), 42);
  EXPECT_EQ(numbers.next_after_all(10), 43);
  EXPECT_EQ(numbers.next_after_all(100), 100);
  numbers.add(INT_MAX);
  // The floor 0 is compared before the wrap, so INT_MIN comes back although it is lower than the
  // floor.
  EXPECT_EQ(numbers.next_after_all(0), INT_MIN);
}

}  // namespace
