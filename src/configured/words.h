// Words of a configuration line, split on spaces and tabs, up to the first
// character that starts a comment.
#pragma once

#include <algorithm>
#include <string_view>

#include "dostext/byte_scan.h"

#include "arealist/area_entry.h"

class Words {
 public:
  // `first` and `second`, ASCII, start a comment anywhere in the line (NUL
  // for none: no line holds one).
  Words(std::string_view line, char first, char second)
      : rest_(line), first_(first), second_(second), bound_(bound_of(first, second)) {}

  // The next word; empty at the end of the line or at a comment. Only as
  // much of the line is looked at as the words taken.
  std::string_view next() {
    std::size_t start = 0;
    while (start < rest_.size() && is_blank(rest_[start])) ++start;
    // Blanks and the comment characters (";" and "%" at most) are below
    // the bound, as few other bytes of a word are.
    std::size_t end = find_byte(rest_.data(), start, rest_.size(), bound_,
                                [this](char c) { return is_blank(c) || starts_comment(c); });
    std::string_view word = rest_.substr(start, end - start);
    bool comment = end < rest_.size() && starts_comment(rest_[end]);
    rest_ = comment ? std::string_view() : rest_.substr(end);
    return word;
  }

 private:
  bool starts_comment(char c) const { return c == first_ || c == second_; }
  // The bound below which every byte that ends a word lies; the comment
  // characters are ASCII.
  static unsigned bound_of(char first, char second) {
    unsigned bound = 0x21;
    for (char c : {first, second}) bound = std::max(bound, static_cast<unsigned>(c & 0x7F) + 1);
    return bound;
  }

  std::string_view rest_;
  char first_;
  char second_;
  unsigned bound_;
};

// The text of a line that one of `marks` at its start (after blanks) makes
// a comment, without the marks and the blanks around them, as a reader
// would take the line without them; false for a line that is no such
// comment.
inline bool commented_out(std::string_view line, std::string_view marks, std::string_view& text) {
  std::string_view rest = trim_blanks(line);
  if (rest.empty() || marks.find(rest[0]) == std::string_view::npos) return false;
  while (!rest.empty() && (marks.find(rest[0]) != std::string_view::npos || is_blank(rest[0])))
    rest.remove_prefix(1);
  text = rest;
  return true;
}
