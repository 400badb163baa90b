// The message area numbers in use, as far as numbering new areas needs
// them: the highest of all and, for a run of several numbered lists, the
// highest in each list's block. A block runs from a list's first number up
// to the next higher first number of the run's lists; the highest block
// has no end. A table of a million numbered areas keeps no more than that.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class NumberBlocks {
 public:
  // The first numbers of the blocks, in any order; lists that share a
  // first number share its block.
  void set_starts(std::vector<std::int32_t> starts);
  bool has_blocks() const { return !starts_.empty(); }

  // A number in use, by an area a file has or one the run gives.
  void add(std::int32_t number);
  std::optional<std::int32_t> highest() const { return highest_; }

  // The number a new area of the block of `start` takes: one past the
  // highest in use in it, or `start` while it has none; nullopt when that
  // leaves the block. The highest block's numbers wrap around after the
  // largest 32-bit number, as the numbering does.
  std::optional<std::int32_t> next_in(std::int32_t start) const;
  // The last number of the block of `start`; nullopt for the highest.
  std::optional<std::int32_t> last_of(std::int32_t start) const;
  // One past the highest number in use (wrapping around), or `floor` when
  // that is higher.
  std::int32_t next_after_all(std::int32_t floor) const;

 private:
  // The index of the block `number` falls in; nullopt below the lowest.
  std::optional<std::size_t> block_of(std::int32_t number) const;

  std::vector<std::int32_t> starts_;  // sorted, each once
  std::vector<std::optional<std::int32_t>> highest_in_;  // by block
  std::optional<std::int32_t> highest_;
};
