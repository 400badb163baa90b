#include <optional>
#include <string>

#include "arealist/area_entry.h"
#include "configured/known_tags.h"
#include "dostext/text_file.h"
#include "formats/maximus4/maxareas_toml.h"
#include "host/host_files.h"

namespace {

bool is_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '-';
}

void skip_blanks(std::string_view& text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
}

// A basic string at the start of `text`, with the two escapes the reader
// knows; false when it is not one.
bool read_string(std::string_view& text, std::string& value) {
  if (text.empty() || text[0] != '"') return false;
  value.clear();
  for (std::size_t at = 1; at < text.size(); ++at) {
    char c = text[at];
    if (c == '"') {
      text.remove_prefix(at + 1);
      return true;
    }
    if (c == '\\') {
      if (at + 1 == text.size() || (text[at + 1] != '"' && text[at + 1] != '\\')) return false;
      c = text[++at];
    }
    value += c;
  }
  return false;
}

bool read_integer(std::string_view& text) {
  std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  std::size_t digits = at;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == at) return false;
  text.remove_prefix(digits);
  return true;
}

bool read_word(std::string_view& text, std::string_view word) {
  if (text.substr(0, word.size()) != word) return false;
  text.remove_prefix(word.size());
  return true;
}

// One value: a string, an integer, true or false, or an array of those on
// the line. A string value is left in `string`.
bool read_value(std::string_view& text, std::string& string, bool& is_string) {
  is_string = read_string(text, string);
  if (is_string || read_integer(text) || read_word(text, "true") || read_word(text, "false"))
    return true;
  if (text.empty() || text[0] != '[') return false;
  text.remove_prefix(1);
  skip_blanks(text);
  std::string element;
  bool element_is_string = false;
  while (!text.empty() && text[0] != ']') {
    if (!read_value(text, element, element_is_string)) return false;
    skip_blanks(text);
    if (!text.empty() && text[0] == ',') {
      text.remove_prefix(1);
      skip_blanks(text);
    } else if (text.empty() || text[0] != ']') {
      return false;
    }
  }
  if (text.empty()) return false;
  text.remove_prefix(1);
  return true;
}

class TomlReader {
 public:
  explicit TomlReader(MaxAreasFile& contents) : contents_(contents) {}

  // Reads one line (without its line end); false, with the problem said,
  // when the reader would reject the file for it.
  bool read_line(std::string_view line, std::uint64_t number) {
    if (line.size() + 1 > kMaxTomlLine)
      return reject(number, "it is longer than the 4,095 bytes the BBS reads of a line");
    std::string_view rest = trim_blanks(line);
    if (rest.empty() || rest[0] == '#') return true;
    if (rest[0] == '[') return read_header(rest, number);
    std::size_t key_end = 0;
    while (key_end < rest.size() && is_key_char(rest[key_end])) ++key_end;
    std::string_view key = rest.substr(0, key_end);
    rest.remove_prefix(key_end);
    skip_blanks(rest);
    if (key.empty() || rest.empty() || rest[0] != '=')
      return reject(number, "it is neither a table header nor a key = value line");
    rest.remove_prefix(1);
    skip_blanks(rest);
    std::string value;
    bool is_string = false;
    if (!read_value(rest, value, is_string)) return reject(number, "its value cannot be read");
    skip_blanks(rest);
    if (!rest.empty() && rest[0] != '#')
      return reject(number, "something follows its value");
    if (is_string) keep(key, value);
    return true;
  }

 private:
  bool read_header(std::string_view header, std::uint64_t number) {
    bool array = header.substr(0, 2) == "[[";
    std::size_t close = header.find(array ? "]]" : "]");
    if (close == std::string_view::npos) return reject(number, "its table header is not closed");
    std::string_view name = trim_blanks(header.substr(array ? 2 : 1, close - (array ? 2 : 1)));
    std::string_view after = trim_blanks(header.substr(close + (array ? 2 : 1)));
    if (!after.empty() && after[0] != '#') return reject(number, "something follows its header");
    in_area_ = array && name == "area";
    in_division_ = array && name == "division";
    if (in_area_) contents_.areas.emplace_back();
    if (in_division_) contents_.divisions.emplace_back();
    return true;
  }

  void keep(std::string_view key, const std::string& value) {
    if (in_area_) {
      MaxAreasFile::Area& area = contents_.areas.back();
      if (key == "name") area.name = value;
      if (key == "description") area.description = value;
      if (key == "tag") area.tag = value;
      if (key == "path") area.path = value;
    } else if (in_division_ && key == "key") {
      contents_.divisions.back() = value;
    }
  }

  bool reject(std::uint64_t number, const char* why) {
    contents_.problem = "line " + std::to_string(number) + ": " + why;
    return false;
  }

  MaxAreasFile& contents_;
  bool in_area_ = false;
  bool in_division_ = false;
};

// The name as an area number: decimal digits, within 32 bits.
std::optional<std::int32_t> area_number(std::string_view name) {
  if (name.empty() || name.size() > 10) return std::nullopt;
  std::int64_t number = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number > 0x7FFFFFFF) return std::nullopt;
  return static_cast<std::int32_t>(number);
}

}  // namespace

bool read_maxareas_file(std::FILE* file, MaxAreasFile& contents) {
  TextReader reader(file);
  TomlReader toml(contents);
  std::string_view line;
  for (std::uint64_t number = 1; reader.next_line(line); ++number) {
    if (number == 1 && reader.skipped_byte_order_mark())
      contents.problem =
          "it begins with a UTF-8 byte order mark, which breaks its first line for the BBS";
    if (!contents.problem.empty() || !toml.read_line(line, number)) break;
  }
  for (const MaxAreasFile::Area& area : contents.areas) {
    std::optional<std::int32_t> number = area_number(area.name);
    if (!number) continue;
    contents.numbers.push_back(*number);
    if (!contents.highest_number || *number > *contents.highest_number)
      contents.highest_number = number;
  }
  return !reader.failed();
}

bool read_maxareas_areas(std::FILE* file, AreaTable& table, int output_file,
                         const HeldDescription* held) {
  MaxAreasFile contents;
  if (!read_maxareas_file(file, contents) || !contents.problem.empty()) return false;
  for (const MaxAreasFile::Area& area : contents.areas) {
    if (std::optional<std::int32_t> number = area_number(area.name)) table.add_number(*number);
    if (area.tag.empty()) continue;
    const AreaTable::Area& added = table.add_configured(output_file, area.tag, area.path);
    if (held != nullptr) (*held)(added, area.description);
  }
  return true;
}

void read_maxareas_known_tags(const std::string& path, bool tags, bool names, KnownTags& known,
                              MaxAreasFile& contents) {
  if (!path_exists(path)) return;
  // A file that cannot be opened or read fails the stage when it opens it.
  std::FILE* file = open_for_reading(path);
  if (file == nullptr || !read_maxareas_file(file, contents)) return;
  for (const MaxAreasFile::Area& area : contents.areas) {
    if (tags && !area.tag.empty()) known.table().add_configured(0, area.tag, area.path);
    if (names && !area.name.empty()) known.table().add_configured(0, area.name, "");
  }
}
