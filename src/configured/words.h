// Words of a configuration line, split on spaces and tabs.
#pragma once

#include <string_view>

#include "arealist/area_entry.h"

// The next word of `rest`, which then begins after it; empty at the end.
inline std::string_view next_word(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && is_blank(rest[start])) ++start;
  std::size_t end = start;
  while (end < rest.size() && !is_blank(rest[end])) ++end;
  std::string_view word = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return word;
}

// The line up to the first of the comment characters `first` and `second`.
inline std::string_view before_comment(std::string_view line, char first, char second) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != first && line[end] != second) ++end;
  return line.substr(0, end);
}
