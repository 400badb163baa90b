/*
 * Splits bone lines into tag and description, and reads a list line by line until one names a
 * wanted area. BoneReader counts a line before judging it, then tests the line filter, the split,
 * the file echo form and the choice, in that order. Entries are views into the current line, so
 * they last only until the next read.
 */
#include "arealist/area_entry.h"

#include "dostext/byte_scan.h"
#include "ascii/letter_case.h"

namespace {

// The first word of `text`, which begins with no blank, and the rest after
// the blanks that follow it.
std::string_view first_word(std::string_view& text) {
  std::size_t blank = find_byte(text.data(), 0, text.size(), 0x21, is_blank);
  std::string_view word = text.substr(0, blank);
  text = trim_blanks(text.substr(blank));
  return word;
}

bool all_digits(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string_view strtrim(std::string_view text, char ch) {
  while (!text.empty() && text.back() == ch) text.remove_suffix(1);
  while (!text.empty() && text.front() == ch) text.remove_prefix(1);
  return text;
}

std::string_view area_tag_of(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && is_blank(line[start])) ++start;
  // Space and tab are below 0x21, as few other bytes of a tag are.
  std::size_t blank = find_byte(line.data(), start, line.size(), 0x21, is_blank);
  return line.substr(start, blank - start);
}

bool split_area_line(std::string_view line, AreaEntry& entry) {
  entry.tag = area_tag_of(line);
  // The tag is a view into the line, so the distance between their pointers is its offset.
  std::size_t tag_end = static_cast<std::size_t>(entry.tag.data() - line.data()) + entry.tag.size();
  std::string_view description = trim_blanks(line.substr(tag_end));
  // "TAG - Chat" gives "Chat", but "TAG -Chat" keeps its dash.
  if (!description.empty() && description[0] == '-' &&
      (description.size() == 1 || is_blank(description[1])))
    description = trim_blanks(description.substr(1));
  entry.description = description;
  return !entry.tag.empty() && !starts_comment(entry.tag.front());
}

// Expects an entry already split: "Area FSX_INFO 0 ! Info packs" passes, while "AREA General chat"
// fails because "chat" is no number.
bool is_file_echo_line(const AreaEntry& entry) {
  if (!same_letters(entry.tag, "AREA")) return false;
  std::string_view rest = entry.description;
  std::string_view tag = first_word(rest);
  std::string_view level = first_word(rest);
  std::string_view flags = first_word(rest);
  return !tag.empty() && all_digits(level) && !flags.empty();
}

bool BoneReader::read_area_entry(AreaEntry& entry) {
  std::string_view line;
  while (reader_.next_line(line)) {
    ++line_number_;
    if (wanted_ != nullptr) {
      std::uint64_t number = lines_before_ + line_number_;
      if (number >= wanted_->size() || ((*wanted_)[number] & wanted_bit_) == 0) continue;
    }
    if (!split_area_line(line, entry)) continue;
    if (entry.tag.size() == 4 && is_file_echo_line(entry)) {
      // The tag is copied into a string, since the view ends with the line.
      if (++file_echo_lines_.count == 1) {
        file_echo_lines_.first_line = line_number_;
        std::string_view rest = entry.description;
        file_echo_lines_.first_tag = first_word(rest);
      }
      continue;
    }
    if (choice_ == nullptr || choice_->chooses(entry.tag)) {
      // Only these fields and the two of split_area_line are written; a reused entry keeps its
      // others.
      entry.line = line_number_;
      entry.text = line;
      entry.text_at = reader_.line_at();
      return true;
    }
  }
  return false;
}
