// The word the Squish tosser reads, which decides which areas both tosser
// files get: SqaFix refuses the areas that Squish does not toss.
#pragma once

#include <cstddef>
#include <string_view>

// The tosser copies each word of a line into a 64-byte buffer, its NUL
// included; a longer word runs over it.
constexpr std::size_t kMaxTosserWord = 63;

inline bool tosser_takes(std::string_view tag) { return tag.size() <= kMaxTosserWord; }
