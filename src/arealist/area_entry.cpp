#include "arealist/area_entry.h"

#include "dostext/byte_scan.h"

std::string_view strtrim(std::string_view text, char ch) {
  while (!text.empty() && text.back() == ch) text.remove_suffix(1);
  while (!text.empty() && text.front() == ch) text.remove_prefix(1);
  return text;
}

bool split_area_line(std::string_view line, AreaEntry& entry) {
  line = trim_blanks(line);
  // Space and tab are below 0x21, as few other bytes of a tag are.
  std::size_t blank = find_byte(line.data(), 0, line.size(), 0x21, is_blank);
  entry.tag = line.substr(0, blank);
  entry.description = trim_blanks(line.substr(blank));
  return !entry.tag.empty() && entry.tag.front() != ';';
}

bool BoneReader::read_area_entry(AreaEntry& entry) {
  std::string_view line;
  while (reader_.next_line(line)) {
    ++line_number_;
    if (split_area_line(line, entry) && (choice_ == nullptr || choice_->chooses(entry.tag))) {
      entry.line = line_number_;
      return true;
    }
  }
  return false;
}
