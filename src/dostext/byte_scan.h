// Scanning text eight bytes at a time for bytes below a bound, which is how
// the readers skip plain text quickly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// True when one of the eight bytes at `bytes` is below `bound` (at most
// 128): subtracting the bound from each byte sets its high bit only then,
// the well-known test for a byte less than n.
inline bool may_hold_byte_below(const char* bytes, unsigned bound) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return ((word - kOnes * bound) & ~word & kHighBits) != 0;
}

// The position of the first byte of [from, size) below `bound`, or `size`;
// the bytes found below it are then tested one by one with `wanted`.
template <typename Wanted>
std::size_t find_byte(const char* bytes, std::size_t from, std::size_t size,
                      unsigned bound, Wanted wanted) {
  for (;;) {
    while (from + 8 <= size && !may_hold_byte_below(bytes + from, bound)) from += 8;
    std::size_t stop = from + 8 <= size ? from + 8 : size;
    for (; from < stop; ++from)
      if (static_cast<unsigned char>(bytes[from]) < bound && wanted(bytes[from])) return from;
    if (from == size) return size;
  }
}
