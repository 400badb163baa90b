/*
 * Hands out numbers from one running counter, which lines with a number of their own leave
 * untouched.
 */
#include "configured/new_numbers.h"

#include <algorithm>

namespace {

// Unsigned arithmetic wraps where signed would overflow; the conversion
// back is modular.
std::int32_t after(std::int32_t number) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(number) + 1u);
}

}  // namespace

void NewNumbers::begin_after(std::int32_t number) {
  // With next_ at 5, a held 7 moves it to 8 and a held 3 changes nothing.
  if (number >= next_) next_ = after(number);
}

std::int32_t NewNumbers::next(const AreaEntry& entry) {
  while (given_at_ < given_.size() && given_[given_at_].first < entry.line) ++given_at_;
  if (given_at_ < given_.size() && given_[given_at_].first == entry.line)
    return given_[given_at_].second;
  // The maximum keeps a later list with a lower first number from turning the run back.
  if (entry.list != list_ && entry.list < list_firsts_.size())
    next_ = std::max(next_, list_firsts_[entry.list]);
  list_ = entry.list;
  std::int32_t number = next_;
  next_ = after(next_);
  return number;
}
