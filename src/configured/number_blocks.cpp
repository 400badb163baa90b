/*
 * Keeps the highest number overall and per block, and derives the next free number from them. The
 * starts must be set before numbers are added, as setting them empties every block's highest.
 */
#include "configured/number_blocks.h"

#include <algorithm>

namespace {

// A number past the 32-bit range, wrapped around as the numbering does.
std::int32_t wrapped(std::int64_t number) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

}  // namespace

void NumberBlocks::set_starts(std::vector<std::int32_t> starts) {
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  starts_ = std::move(starts);
  highest_in_.assign(starts_.size(), std::nullopt);
}

std::optional<std::size_t> NumberBlocks::block_of(std::int32_t number) const {
  // With starts 100, 1000 and 2000, the number 1000 finds 2000 as the first greater start, so its
  // block is index 1.
  auto after = std::upper_bound(starts_.begin(), starts_.end(), number);
  if (after == starts_.begin()) return std::nullopt;
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

void NumberBlocks::add(std::int32_t number) {
  if (!highest_ || number > *highest_) highest_ = number;
  std::optional<std::size_t> block = block_of(number);
  if (!block) return;
  std::optional<std::int32_t>& highest = highest_in_[*block];
  if (!highest || number > *highest) highest = number;
}

std::optional<std::int32_t> NumberBlocks::next_in(std::int32_t start) const {
  // `start` must not lie below the lowest start, or there is no block to dereference.
  std::size_t block = *block_of(start);
  // In 64 bits, one past INT_MAX still compares as greater; it is wrapped only on return.
  std::int64_t next = start;
  if (const std::optional<std::int32_t>& highest = highest_in_[block])
    next = std::max<std::int64_t>(next, std::int64_t{*highest} + 1);
  if (std::optional<std::int32_t> last = last_of(start); last && next > *last) return std::nullopt;
  return wrapped(next);
}

std::optional<std::int32_t> NumberBlocks::last_of(std::int32_t start) const {
  std::size_t block = *block_of(start);
  if (block + 1 == starts_.size()) return std::nullopt;
  // Cannot overflow: the starts are sorted and distinct, so this one has a smaller one before it.
  return starts_[block + 1] - 1;
}

std::int32_t NumberBlocks::next_after_all(std::int32_t floor) const {
  std::int64_t next = floor;
  if (highest_) next = std::max<std::int64_t>(next, std::int64_t{*highest_} + 1);
  return wrapped(next);
}
