#include "arealist/tag8.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "ascii/letter_case.h"

namespace {

constexpr std::size_t kMaxLength = 8;
constexpr std::size_t kHalf = kMaxLength / 2;

// What each byte is to the two passes, looked up in tables so that the
// passes have no branches that random tags would make hard to predict: 1
// when the pass keeps the byte, 0 when it drops it. The separator pass
// drops "/", "." and ":"; the vowel pass drops those and the vowels too
// (after the first character, which stays unless it is "/").
constexpr std::array<std::uint8_t, 256> kept_table(bool drop_vowels) {
  std::array<std::uint8_t, 256> table{};
  table.fill(1);
  for (unsigned char c : {'/', '.', ':'}) table[c] = 0;
  if (drop_vowels)
    for (unsigned char c : {'A', 'E', 'I', 'O', 'U', 'a', 'e', 'i', 'o', 'u'}) table[c] = 0;
  return table;
}

constexpr std::array<std::uint8_t, 256> kKeptBySeparatorPass = kept_table(false);
constexpr std::array<std::uint8_t, 256> kKeptByVowelPass = kept_table(true);

// Both counts at once: the separator pass's in the low half, the vowel
// pass's in the high half.
constexpr std::array<std::uint64_t, 256> kKeptByBoth = [] {
  std::array<std::uint64_t, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = kKeptBySeparatorPass[c] | std::uint64_t{kKeptByVowelPass[c]} << 32;
  return table;
}();

std::uint8_t kept_by_separator_pass(char c) {
  return kKeptBySeparatorPass[static_cast<unsigned char>(c)];
}

std::uint8_t kept_by_vowel_pass(char c) { return kKeptByVowelPass[static_cast<unsigned char>(c)]; }

// Copies the characters of [begin, end) that `kept` keeps to `out`, at
// most `limit` of them, and returns how many it copied. Each character is
// stored first and then kept or left to be overwritten, which needs no
// branch; `out` has room for `limit` + 1 characters.
template <typename Kept>
std::size_t copy_kept(const char* begin, const char* end, std::size_t limit,
                      Kept kept, char* out) {
  std::size_t copied = 0;
  for (const char* p = begin; p < end && copied < limit; ++p) {
    out[copied] = *p;
    copied += kept(*p);
  }
  return copied;
}

// The same for a range known to hold no more than `out` has room for.
template <typename Kept>
std::size_t copy_all_kept(const char* begin, const char* end, Kept kept, char* out) {
  std::size_t copied = 0;
  for (const char* p = begin; p < end; ++p) {
    out[copied] = *p;
    copied += kept(*p);
  }
  return copied;
}

}  // namespace

void derive_tag8(std::string_view tag, ShortName& name) {
  // One pass counts what each of the two passes would keep, in pieces short
  // enough that the low count never runs into the high one.
  constexpr std::size_t kPiece = std::size_t{1} << 31;
  std::size_t after_separators = 0;
  std::size_t after_vowels = 0;
  for (std::size_t at = 0; at < tag.size(); at += kPiece) {
    std::uint64_t both = 0;
    for (char c : tag.substr(at, kPiece)) both += kKeptByBoth[static_cast<unsigned char>(c)];
    after_separators += both & 0xFFFFFFFFu;
    after_vowels += both >> 32;
  }
  // The vowel pass keeps the first character unless it is "/".
  std::size_t first = !tag.empty() && tag[0] != '/';
  if (!tag.empty()) after_vowels += first - kept_by_vowel_pass(tag[0]);

  // At most eight characters are kept, and one more may be stored before
  // the copy knows that it is dropped.
  char out[kMaxLength + 1];
  std::size_t length = kMaxLength;
  if (after_separators <= kMaxLength) {
    name.written_tag = tag;
    length = copy_all_kept(tag.data(), tag.data() + tag.size(), kept_by_separator_pass, out);
  } else {
    // From here on the tag is in upper case, and written so.
    name.upper_tag.assign(tag);
    char* upper = name.upper_tag.data();
    std::size_t at = 0;
    for (; at + 8 <= tag.size(); at += 8) {
      std::uint64_t word;
      std::memcpy(&word, upper + at, 8);
      word = upper_case_word(word);
      std::memcpy(upper + at, &word, 8);
    }
    for (; at < tag.size(); ++at) upper[at] = to_upper(upper[at]);
    name.written_tag = name.upper_tag;

    const char* begin = upper;
    const char* end = upper + tag.size();
    out[0] = begin[0];
    if (after_vowels <= kMaxLength) {
      length = first + copy_all_kept(begin + 1, end, kept_by_vowel_pass, out + first);
    } else {
      // Still longer than eight: its first four and its last four characters.
      copy_kept(begin + 1, end, kHalf - first, kept_by_vowel_pass, out + first);
      const char* last_four = end;
      for (std::size_t found = 0; found < kHalf;)
        found += kept_by_vowel_pass(*--last_four);
      copy_kept(last_four, end, kHalf, kept_by_vowel_pass, out + kHalf);
    }
  }
  std::memcpy(name.tag8_bytes, out, length);
  name.tag8 = std::string_view(name.tag8_bytes, length);
}
