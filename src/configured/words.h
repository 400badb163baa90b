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
