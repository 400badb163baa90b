#include "arealist/area_entry.h"

std::string_view strtrim(std::string_view text, char ch) {
  while (!text.empty() && text.back() == ch) text.remove_suffix(1);
  while (!text.empty() && text.front() == ch) text.remove_prefix(1);
  return text;
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return text;
}

bool split_area_line(std::string_view line, AreaEntry& entry) {
  line = trim_blanks(line);
  std::size_t blank = line.find_first_of(" \t");
  std::string_view tag = line.substr(0, blank);
  entry.tag.assign(tag);
  if (blank == std::string_view::npos)
    entry.description.clear();
  else
    entry.description.assign(trim_blanks(line.substr(blank)));
  return !tag.empty() && tag.front() != ';';
}

bool BoneReader::read_area_entry(AreaEntry& entry) {
  while (reader_.read_line(line_)) {
    ++line_number_;
    if (split_area_line(line_, entry)) {
      entry.line = line_number_;
      return true;
    }
  }
  return false;
}
