// The word the Squish tosser reads, which decides which areas both tosser
// files get: SqaFix refuses the areas that Squish does not toss.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "configured/configured_log.h"
#include "configured/words.h"

// The tosser copies each word of a line into a 64-byte buffer, its NUL
// included; a longer word runs over it.
constexpr std::size_t kMaxTosserWord = 63;

inline bool tosser_takes(std::string_view tag) { return tag.size() <= kMaxTosserWord; }

// Tells each word of a configuration line, up to its comment, that runs
// over the buffer of `program` (the tosser, or SqaFix, which reads its
// words alike).
inline void check_tosser_words(std::string_view line, char comment, const ConfiguredPlace& place,
                               const char* program, ConfiguredLog& log) {
  Words words(line, comment, comment);
  for (std::string_view word = words.next(); !word.empty(); word = words.next())
    if (word.size() > kMaxTosserWord)
      log.error(place, "a word of " + std::to_string(word.size()) + " bytes (\"" +
                           std::string(word.substr(0, 20)) + "...\"): " + program +
                           " reads at most 63 and runs over its buffer");
}
