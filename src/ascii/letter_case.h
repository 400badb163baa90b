// Letter case of 8-bit text: only the letters A to Z and a to z have a
// case; every other byte stays as it is and compares as itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

inline char to_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}


inline std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = to_upper(c);
  return upper;
}

// Eight bytes with the letters a to z in upper case, all at once: a byte
// gets bit 5 cleared when it lies from "a" to "z" (and below 0x80).
inline std::uint64_t upper_case_word(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::uint64_t low = word & ~kHighBits;
  std::uint64_t from_a = low + kOnes * (0x80 - 'a');
  std::uint64_t past_z = low + kOnes * (0x80 - 'z' - 1);
  std::uint64_t lower = from_a & ~past_z & ~word & kHighBits;
  return word ^ (lower >> 2);
}

// True when both texts are the same but for the case of their letters;
// compared eight bytes at a time.
inline bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t at = 0;
  for (; at + 8 <= a.size(); at += 8) {
    std::uint64_t word_a;
    std::uint64_t word_b;
    std::memcpy(&word_a, a.data() + at, 8);
    std::memcpy(&word_b, b.data() + at, 8);
    if (word_a != word_b && upper_case_word(word_a) != upper_case_word(word_b)) return false;
  }
  for (; at < a.size(); ++at)
    if (to_upper(a[at]) != to_upper(b[at])) return false;
  return true;
}

// A hash of the text in upper case, eight bytes at a time; never 0.
inline std::uint64_t upper_case_hash(std::string_view text) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = text.size() * kMultiplier;
  for (std::size_t at = 0; at < text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, text.size() - at < 8 ? text.size() - at : 8);
    hash = (hash ^ upper_case_word(word)) * kMultiplier;
    hash ^= hash >> 29;
  }
  return hash == 0 ? 1 : hash;
}
