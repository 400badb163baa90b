#include "arealist/area_entry.h"

std::string_view strtrim(std::string_view text, char ch) {
  while (!text.empty() && text.back() == ch) text.remove_suffix(1);
  while (!text.empty() && text.front() == ch) text.remove_prefix(1);
  return text;
}

void split_area_line(std::string_view line, AreaEntry& entry) {
  line = strtrim(line, ' ');
  std::size_t space = line.find(' ');
  if (space == std::string_view::npos) {
    entry.tag.assign(line);
    entry.description.clear();
    return;
  }
  entry.tag.assign(line.substr(0, space));
  entry.description.assign(strtrim(line.substr(space), ' '));
}

bool BoneReader::read_area_entry(AreaEntry& entry) {
  if (!reader_.read_line(line_)) return false;
  split_area_line(line_, entry);
  return true;
}
