#include "arealist/tag8.h"

#include <array>

namespace {

constexpr std::size_t kMaxLength = 8;
constexpr std::size_t kHalf = kMaxLength / 2;

// What each byte is to the two passes, looked up in a table so that the
// passes have no branches that random tags would make hard to predict.
constexpr unsigned char kSeparator = 1;  // "/", "." and ":"
constexpr unsigned char kVowel = 2;      // a vowel once in upper case

constexpr std::array<unsigned char, 256> kByteClass = [] {
  std::array<unsigned char, 256> table{};
  for (unsigned char c : {'/', '.', ':'}) table[c] = kSeparator;
  for (unsigned char c : {'A', 'E', 'I', 'O', 'U', 'a', 'e', 'i', 'o', 'u'})
    table[c] = kVowel;
  return table;
}();

// Every byte in upper case: a to z become A to Z, all others stay.
constexpr std::array<char, 256> kUpperCase = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return table;
}();

unsigned char byte_class(char c) {
  return kByteClass[static_cast<unsigned char>(c)];
}

bool kept_by_separator_pass(char c) { return (byte_class(c) & kSeparator) == 0; }

// The vowel pass keeps every character after the first that is neither a
// separator nor a vowel; the first stays unless it is "/".
bool kept_by_vowel_pass(char c) {
  return (byte_class(c) & (kSeparator | kVowel)) == 0;
}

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

}  // namespace

void derive_tag8(std::string_view tag, ShortName& name) {
  // One pass counts what each of the two passes keeps and makes the tag in
  // upper case, which is written only when the separator pass leaves more
  // than eight characters.
  std::string& written = name.written_tag;
  written.resize(tag.size());
  char* upper = written.data();
  std::size_t after_separators = 0;
  std::size_t after_vowels = 0;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    char c = tag[i];
    upper[i] = kUpperCase[static_cast<unsigned char>(c)];
    after_separators += kept_by_separator_pass(c);
    after_vowels += kept_by_vowel_pass(c);
  }
  // The vowel pass keeps the first character unless it is "/".
  std::size_t first = !tag.empty() && tag[0] != '/';
  if (!tag.empty()) after_vowels += first - kept_by_vowel_pass(tag[0]);

  std::string& tag8 = name.tag8;
  tag8.resize(kMaxLength + 1);
  char* out = tag8.data();
  if (after_separators <= kMaxLength) {
    written.assign(tag);
    tag8.resize(copy_kept(tag.data(), tag.data() + tag.size(), kMaxLength,
                          kept_by_separator_pass, out));
    return;
  }

  const char* begin = upper;
  const char* end = upper + tag.size();
  out[0] = begin[0];
  if (after_vowels <= kMaxLength) {
    tag8.resize(first + copy_kept(begin + 1, end, kMaxLength, kept_by_vowel_pass,
                                  out + first));
    return;
  }

  // Still longer than eight: its first four and its last four characters.
  copy_kept(begin + 1, end, kHalf - first, kept_by_vowel_pass, out + first);
  const char* last_four = end;
  for (std::size_t found = 0; found < kHalf;)
    found += kept_by_vowel_pass(*--last_four);
  copy_kept(last_four, end, kHalf, kept_by_vowel_pass, out + kHalf);
  tag8.resize(kMaxLength);
}
