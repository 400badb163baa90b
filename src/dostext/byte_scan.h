// Scanning text eight bytes at a time for bytes below a bound, which is how
// the readers skip plain text quickly.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The high bit of each of the eight bytes at `bytes` that is below `bound`
// (at most 128), by the well-known test for a byte less than n: subtracting
// the bound from each byte sets its high bit then. A borrow can flag a
// byte above a flagged one by mistake, never one below it, so the lowest
// flag is always right.
inline std::uint64_t bytes_below(const char* bytes, unsigned bound) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return (word - kOnes * bound) & ~word & kHighBits;
}

// The high bit of each of the eight bytes at `bytes` that is `c`: the
// bytes that are below 1 once `c` is taken out of them by xor. The lowest
// flag is always right, as above.
inline std::uint64_t bytes_equal(const char* bytes, unsigned char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  word ^= kOnes * c;
  return (word - kOnes) & ~word & kHighBits;
}

// The position of the first byte of [from, size) below `bound` for which
// `wanted` holds, or `size`.
template <typename Wanted>
std::size_t find_byte(const char* bytes, std::size_t from, std::size_t size,
                      unsigned bound, Wanted wanted) {
  if constexpr (std::endian::native == std::endian::little) {
    while (from + 8 <= size) {
      std::uint64_t flags = bytes_below(bytes + from, bound);
      if (flags == 0) {
        from += 8;
        continue;
      }
      // The lowest flag is the first byte in memory.
      std::size_t at = from + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
      if (wanted(bytes[at])) return at;
      from = at + 1;
    }
  }
  for (; from < size; ++from)
    if (static_cast<unsigned char>(bytes[from]) < bound && wanted(bytes[from])) return from;
  return size;
}
