// Words of a configuration line, split on spaces and tabs, up to the first
// character that starts a comment.
#pragma once

#include <string_view>

#include "arealist/area_entry.h"

class Words {
 public:
  // `first` and `second` start a comment anywhere in the line (NUL for
  // none: no line holds one).
  Words(std::string_view line, char first, char second)
      : rest_(line), first_(first), second_(second) {}

  // The next word; empty at the end of the line or at a comment. Only as
  // much of the line is looked at as the words taken.
  std::string_view next() {
    std::size_t start = 0;
    while (start < rest_.size() && is_blank(rest_[start])) ++start;
    std::size_t end = start;
    while (end < rest_.size() && !is_blank(rest_[end]) && !starts_comment(rest_[end])) ++end;
    std::string_view word = rest_.substr(start, end - start);
    bool comment = end < rest_.size() && starts_comment(rest_[end]);
    rest_ = comment ? std::string_view() : rest_.substr(end);
    return word;
  }

 private:
  bool starts_comment(char c) const { return c == first_ || c == second_; }

  std::string_view rest_;
  char first_;
  char second_;
};
