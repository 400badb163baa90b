#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "arealist/area_entry.h"
#include "configured/known_tags.h"
#include "dostext/text_file.h"
#include "formats/maximus4/maxareas_toml.h"

namespace {

// A dot or a quote is no key character, so a line such as a.b = 1 stops at the dot, finds no "="
// there and is rejected.
bool is_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '-';
}

void skip_blanks(std::string_view& text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
}

// A basic string at the start of `text`, with the two escapes the reader
// knows; false when it is not one. `raw` tells whether it held no escape,
// so that its value is the bytes between its quotes.
bool read_string(std::string_view& text, std::string& value, bool& raw) {
  if (text.empty() || text[0] != '"') return false;
  value.clear();
  raw = true;
  // Most strings hold no escape: their value is all up to the next quote.
  std::size_t quote = text.find('"', 1);
  // A backslash before the next quote may escape it, so such a string goes to the loop below. In
  // "a\"b" the first quote found is the escaped one.
  if (quote != std::string_view::npos &&
      text.substr(1, quote - 1).find('\\') == std::string_view::npos) {
    value.assign(text.substr(1, quote - 1));
    text.remove_prefix(quote + 1);
    return true;
  }
  std::size_t run = 1;  // where the bytes not yet taken begin
  for (std::size_t at = 1; at < text.size(); ++at) {
    char c = text[at];
    if (c != '"' && c != '\\') continue;
    value.append(text.substr(run, at - run));
    if (c == '"') {
      text.remove_prefix(at + 1);
      return true;
    }
    // Any other escape, such as \n, or a backslash at the end of the line makes this no string.
    // `text` is then still where it was, though `value` may hold a part.
    if (at + 1 == text.size() || (text[at + 1] != '"' && text[at + 1] != '\\')) return false;
    // Steps over the escaped byte, so that an escaped quote does not end the string on the next
    // turn.
    value += text[++at];
    raw = false;
    run = at + 1;
  }
  return false;
}

bool read_integer(std::string_view& text) {
  std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  std::size_t digits = at;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // A sign alone is no integer. For 12abc the digits are taken and abc stays in `text`, which the
  // caller then rejects.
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
bool read_value(std::string_view& text, std::string& string, bool& is_string, bool& raw) {
  // The readers tried here move `text` only when they succeed, so each one starts at the same
  // byte.
  is_string = read_string(text, string, raw);
  if (is_string || read_integer(text) || read_word(text, "true") || read_word(text, "false"))
    return true;
  if (text.empty() || text[0] != '[') return false;
  text.remove_prefix(1);
  skip_blanks(text);
  // Elements are parsed into variables of their own and dropped: an array is checked for form, and
  // the caller sees is_string as false.
  std::string element;
  bool element_is_string = false;
  // A comma may stand before the closing bracket, so [1, 2,] is read, while [1 2] is not. Arrays
  // inside arrays go through the same function again.
  while (!text.empty() && text[0] != ']') {
    bool element_raw = false;
    if (!read_value(text, element, element_is_string, element_raw)) return false;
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

// The name as an area number: decimal digits, within 32 bits.
std::optional<std::int32_t> area_number(std::string_view name) {
  // Ten digits hold the largest 32-bit number and cannot overflow the 64-bit sum. Leading zeros
  // count towards the ten: 0012 gives 12, but eleven digits are refused whatever their value.
  if (name.empty() || name.size() > 10) return std::nullopt;
  std::int64_t number = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number > 0x7FFFFFFF) return std::nullopt;
  return static_cast<std::int32_t>(number);
}

class TomlReader {
 public:
  // Both arguments are held by reference and must outlive the reader.
  TomlReader(MaxAreasFile& contents, const EachMaxArea& each) : contents_(contents), each_(each) {}

  // Reads one line (without its line end), which the file holds byte for
  // byte at `at` unless that is kNowhere; false, with the problem said,
  // when the reader would reject the file for it.
  bool read_line(std::string_view line, std::uint64_t at, std::uint64_t number) {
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
    // A string without escapes is the bytes between its quotes.
    std::uint64_t value_at =
        at == kNowhere ? kNowhere : at + static_cast<std::uint64_t>(rest.data() - line.data()) + 1;
    bool is_string = false;
    bool raw = false;
    std::string_view token = rest;
    if (!read_value(rest, value_, is_string, raw)) return reject(number, "its value cannot be read");
    token = token.substr(0, token.size() - rest.size());
    skip_blanks(rest);
    if (!rest.empty() && rest[0] != '#')
      return reject(number, "something follows its value");
    if (!is_string) return true;
    keep(key, value_, raw && !value_.empty() ? value_at : kNowhere);
    if (in_area_ && key == "description") {
      // The whole string, quotes and escapes, is what a new text replaces.
      field_.present = true;
      field_.line = line;
      field_.in_line = static_cast<std::size_t>(token.data() - line.data());
      field_.size = token.size();
      field_.at = at == kNowhere ? kNowhere : at + field_.in_line;
    }
    return true;
  }

  // At the end of the file, or where reading stopped.
  void finish() { end_area(); }

 private:
  // Owns its text, because value_ is overwritten by the next string value while the area is still
  // open.
  struct Value {
    std::string text;
    std::uint64_t at = kNowhere;
    FoundText found() const { return FoundText(text, at); }
    void take(const std::string& value, std::uint64_t where) {
      text = value;
      at = where;
    }
  };

  bool read_header(std::string_view header, std::uint64_t number) {
    bool array = header.substr(0, 2) == "[[";
    std::size_t close = header.find(array ? "]]" : "]");
    if (close == std::string_view::npos) return reject(number, "its table header is not closed");
    std::string_view name = trim_blanks(header.substr(array ? 2 : 1, close - (array ? 2 : 1)));
    std::string_view after = trim_blanks(header.substr(close + (array ? 2 : 1)));
    if (!after.empty() && after[0] != '#') return reject(number, "something follows its header");
    end_area();
    in_area_ = array && name == "area";
    area_line_ = number;
    in_division_ = array && name == "division";
    if (in_division_) contents_.divisions.emplace_back();
    return true;
  }

  void keep(std::string_view key, const std::string& value, std::uint64_t at) {
    if (in_area_) {
      if (key == "name") name_.take(value, at);
      if (key == "description") description_.take(value, at);
      if (key == "tag") tag_.take(value, at);
      if (key == "path") path_.take(value, at);
      if (key == "style") style_ = value;
      if (key == "division") division_ = value;
      for (std::size_t other = 0; other < kOtherStrings.size(); ++other)
        if (key == kOtherStrings[other]) other_sizes_[other] = value.size();
    } else if (in_division_ && key == "key") {
      contents_.divisions.back() = value;
    }
  }

  // The [[area]] table read so far is whole.
  void end_area() {
    if (!in_area_) return;
    in_area_ = false;
    if (std::optional<std::int32_t> number = area_number(name_.text)) {
      contents_.numbers.add(*number);
      if (!contents_.highest_number || *number > *contents_.highest_number)
        contents_.highest_number = number;
    }
    MaxAreaTable table{name_.found(), description_.found(), tag_.found(), path_.found()};
    table.description_field = &field_;
    table.others = others_size();
    table.style = style_;
    table.division = division_;
    table.line = area_line_;
    each_(table);
    for (Value* value : {&name_, &description_, &tag_, &path_}) value->take({}, kNowhere);
    style_.clear();
    division_.clear();
    other_sizes_ = {};
    // Cleared, not made anew, so that the line keeps its room.
    field_.present = false;
    field_.at = kNowhere;
  }

  // What start-up takes of the table's strings besides its description,
  // every NUL included: the full name, acs, full path, tag, the
  // description's NUL, origin, menu, barricade and attach path.
  std::size_t others_size() const {
    std::size_t division = other_sizes_[0];
    return 1 + (division > 0 ? division + 1 : 0) + name_.text.size() + 1 + other_sizes_[1] + 1 +
           maximus_path_size(path_.text) + 1 + tag_.text.size() + 1 + 1 + other_sizes_[2] + 1 +
           other_sizes_[3] + 1 + other_sizes_[4] + 1 + other_sizes_[5] + 1;
  }

  bool reject(std::uint64_t number, const char* why) {
    contents_.problem = "line " + std::to_string(number) + ": " + why;
    return false;
  }

  // The strings of a table that start-up keeps besides those above.
  static constexpr std::array<std::string_view, 6> kOtherStrings = {
      "division", "acs", "origin", "menu", "barricade", "attach_path"};

  MaxAreasFile& contents_;
  const EachMaxArea& each_;
  std::array<std::size_t, 6> other_sizes_ = {};
  MaxAreaTable::Field field_;
  bool in_area_ = false;
  bool in_division_ = false;
  std::string value_;
  std::string style_;
  std::string division_;
  std::uint64_t area_line_ = 0;
  Value name_;
  Value description_;
  Value tag_;
  Value path_;
};

}  // namespace

// Numbers from 0 up to kMostDense are flags in a vector that grows to the highest one seen: adding
// 5 makes it six long. The rest go to a list, where duplicates do no harm to the search.
void AreaNumbers::add(std::int32_t number) {
  if (number < 0 || number >= kMostDense) {
    far_.push_back(number);
    far_sorted_ = false;
    return;
  }
  auto at = static_cast<std::size_t>(number);
  if (at >= dense_.size()) dense_.resize(at + 1);
  dense_[at] = true;
}

bool AreaNumbers::has(std::int32_t number) const {
  if (number >= 0 && number < kMostDense)
    return static_cast<std::size_t>(number) < dense_.size() && dense_[static_cast<std::size_t>(number)];
  // Sorting waits for the first lookup after an add, so a run of adds costs one sort; the binary
  // search needs the order.
  if (!far_sorted_) {
    std::sort(far_.begin(), far_.end());
    far_sorted_ = true;
  }
  return std::binary_search(far_.begin(), far_.end(), number);
}

bool read_maxareas_tables(std::FILE* file, MaxAreasFile& contents, const EachMaxArea& each) {
  TextReader reader(file);
  TomlReader toml(contents, each);
  std::string_view line;
  for (std::uint64_t number = 1; reader.next_line(line); ++number) {
    if (number == 1 && reader.skipped_byte_order_mark())
      contents.problem =
          "it begins with a UTF-8 byte order mark, which breaks its first line for the BBS";
    // A problem already in `contents`, the byte order mark's included, stops the loop before the
    // line is parsed.
    if (!contents.problem.empty() || !toml.read_line(line, reader.line_at(), number)) break;
  }
  // Runs after a rejected line too, so the callback may get an area that was cut short; callers
  // that must not keep it check contents.problem.
  toml.finish();
  return !reader.failed();
}

bool read_maxareas_file(std::FILE* file, MaxAreasFile& contents) {
  return read_maxareas_tables(file, contents, [&contents](const MaxAreaTable& table) {
    contents.areas.push_back({std::string(table.name.text), std::string(table.description.text),
                              std::string(table.tag.text), std::string(table.path.text)});
  });
}

bool read_maxareas_areas(std::FILE* file, AreaTable& table, int output_file,
                         const DescriptionSink* descriptions, MaxAreasFile& contents) {
  // A file the reader rejects gives the table nothing.
  AreaTable::Mark mark = table.mark();
  bool read = read_maxareas_tables(file, contents, [&](const MaxAreaTable& area) {
    if (std::optional<std::int32_t> number = area_number(area.name.text)) table.add_number(*number);
    if (area.tag.text.empty()) return;
    table.add_configured(output_file, area.tag, area.path);
    if (descriptions == nullptr) return;
    // A table without a description holds none to compare: its layout is
    // the sysop's.
    const MaxAreaTable::Field& found = *area.description_field;
    DescriptionField field;
    field.present = found.present;
    field.text = area.description.text;
    field.at = found.at;
    field.size = found.size;
    field.line = found.line;
    field.in_line = found.in_line;
    field.others = area.others;
    (*descriptions)(table.last_index(), field);
  });
  if (read && contents.problem.empty()) return true;
  table.take_back(mark, output_file);
  return false;
}

void read_maxareas_known_tags(const Disk& disk, const std::string& path, bool tags, bool names,
                              KnownTags& known, MaxAreasFile& contents) {
  if (!disk.exists(path)) return;
  // A file that cannot be opened or read fails the stage when it opens it.
  std::FILE* file = disk.open_for_reading(path);
  if (file == nullptr) return;
  known.table().sources().name(0, path);
  read_maxareas_tables(file, contents, [&](const MaxAreaTable& area) {
    if (tags && !area.tag.text.empty()) known.table().add_configured(0, area.tag, area.path);
    if (names && !area.name.text.empty()) known.table().add_configured(0, area.name, "");
  });
}
