#include "checks/warning_text.h"

#include "arealist/bone_lists.h"

namespace {

// Of the run, set once before its first warning.
const BoneLists* named_lists = nullptr;

void print_line(std::FILE* out, const std::string& text) {
  std::string line = "talverin: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), out);
}

}  // namespace

std::string escaped(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string result;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      result += c;
    } else {
      result += "\\x";
      result += kHex[byte >> 4];
      result += kHex[byte & 0xF];
    }
  }
  return result;
}

std::string shown(std::string_view text, std::size_t most) {
  std::string result = "\"";
  result += escaped(text.substr(0, most));
  if (text.size() > most) result += "...";
  result += '"';
  return result;
}

void name_lines_of(const BoneLists* lists) { named_lists = lists; }

std::string at_line(std::uint64_t line) {
  if (named_lists == nullptr || named_lists->size() < 2)
    return " (line " + std::to_string(line) + ")";
  const BoneList& list = (*named_lists)[named_lists->list_of_line(line)];
  return " (" + escaped(list.path) + " line " + std::to_string(line - list.lines_before) + ")";
}

std::string count_of(std::uint64_t count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

void print_warning(std::FILE* out, const std::string& text) {
  print_line(out, "warning: " + text);
}

void print_note(std::FILE* out, const std::string& text) { print_line(out, text); }

void print_error(std::FILE* out, const std::string& text) { print_line(out, "error: " + text); }
