#include "arealist/tag8.h"

namespace {

constexpr std::size_t kMaxLength = 8;
constexpr std::size_t kHalf = kMaxLength / 2;

bool is_separator(char c) { return c == '/' || c == '.' || c == ':'; }

bool is_vowel(char c) {
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

char to_upper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

void derive_tag8(std::string_view tag, ShortName& name) {
  std::string& reduced = name.tag8;
  reduced.clear();
  for (char c : tag)
    if (!is_separator(c)) reduced += c;
  if (reduced.size() <= kMaxLength) {
    name.written_tag.assign(tag);
    return;
  }

  name.written_tag.clear();
  for (char c : tag) name.written_tag += to_upper(c);

  // The first character stays even when it is a vowel, "." or ":".
  reduced.clear();
  for (std::size_t i = 0; i < name.written_tag.size(); ++i) {
    char c = name.written_tag[i];
    bool keep = i == 0 ? c != '/' : !is_separator(c) && !is_vowel(c);
    if (keep) reduced += c;
  }
  if (reduced.size() > kMaxLength)
    reduced.erase(kHalf, reduced.size() - kMaxLength);
}
