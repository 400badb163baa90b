#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "configured/includes.h"
#include "configured/words.h"
#include "formats/msgarea/msgarea_ctl.h"
#include "ascii/letter_case.h"
#include "dostext/text_file.h"

namespace {

// The area's name as a number: an optional minus and decimal digits only,
// within the range of a 32-bit number.
std::optional<std::int32_t> area_number(std::string_view name) {
  // A lone "-" leaves no digits and is refused below, as is an empty name.
  bool negative = !name.empty() && name[0] == '-';
  std::string_view digits = name.substr(negative ? 1 : 0);
  // Ten digits are as many as 2147483647 has, and even 9999999999 cannot overflow the 64-bit sum
  // below.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::int64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // The sign is applied before the range check, so -2147483648 passes while 2147483648 does not.
  if (negative) number = -number;
  if (number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(number);
}

// What a MsgArea block has said so far.
struct Block {
  bool open = false;
  std::optional<std::int32_t> number;
  std::string tag;
  std::string path;
  std::uint64_t tag_at = kNowhere;  // where the file holds them
  std::uint64_t path_at = kNowhere;
  std::string description;
  bool has_description = false;  // a block without Desc holds none to compare
  // The Desc line, and where its value lies in it and in the file
  // (kNowhere: in a file it includes, named by `included`).
  std::string desc_line;
  std::size_t desc_in_line = 0;
  std::uint64_t desc_at = kNowhere;
  const std::string* included = nullptr;
  // For a check: its name and the line of its MsgArea.
  std::string name;
  std::uint64_t line = 0;
};

// The longest line the area compiler reads whole: it reads 120 bytes at a
// time, its line end among them.
constexpr std::size_t kLongestCompiledLine = 119;

// What the area compiler does with a line, for a check.
void check_compiled_line(std::string_view line, std::string_view keyword,
                         const ConfiguredPlace& place, ConfiguredLog& log) {
  if (line.size() > kLongestCompiledLine)
    log.error(place, "a line of " + std::to_string(line.size()) +
                         " bytes: the area compiler reads 119 and breaks the rest into "
                         "statements of their own");
  if (!same_letters(keyword, "Desc")) return;
  std::string_view rest = trim_blanks(line);
  rest = rest.substr(std::min(rest.size(), keyword.size()));
  std::size_t cut = rest.find_first_of(";%");
  if (cut != std::string_view::npos)
    log.warning(place, std::string("a \"") + rest[cut] + "\" in Desc: the area compiler ends "
                       "the description there, and the BBS shows \"" +
                       std::string(trim_blanks(rest.substr(0, cut))) + "\"");
}

// Keeps the Desc line of the block, where its value lies and what it reads.
void take_desc(const TextReader& reader, std::string_view line, std::string_view keyword,
               bool own, Block& block) {
  std::string_view value = msgarea_value(line);
  // An empty value is found where the keyword ends.
  std::size_t in_line = static_cast<std::size_t>(
      (value.empty() ? keyword.data() + keyword.size() : value.data()) - line.data());
  block.description = value;
  block.has_description = true;
  block.desc_line = line;
  block.desc_in_line = in_line;
  block.desc_at = own && reader.line_at() != kNowhere ? reader.line_at() + in_line : kNowhere;
}

// Keeps a text of the block and where the file holds it.
void take(const TextReader& reader, std::string_view line, std::string_view part,
          std::string& text, std::uint64_t& at) {
  // The block keeps its own copy, since the line changes with the next read; a second Tag or Path
  // line replaces the first.
  FoundText found = found_in(reader, line, part);
  text = found.text;
  at = found.at;
}

void end_block(Block& block, AreaTable& table, int output_file, const DescriptionSink* descriptions,
               ConfiguredLog* log, const std::string& path) {
  if (log != nullptr && block.open)
    log->area(path, block.line, block.tag, block.path, block.name);
  if (!block.tag.empty()) {
    AreaTable::Area& area = table.add_configured(output_file, FoundText(block.tag, block.tag_at),
                                                 FoundText(block.path, block.path_at));
    if (descriptions != nullptr) {
      DescriptionField field;
      field.present = block.has_description;
      field.text = block.description;
      field.at = block.desc_at;
      field.size = block.description.size();
      field.line = block.desc_line;
      field.in_line = block.desc_in_line;
      if (block.included != nullptr) field.included = *block.included;
      (*descriptions)(table.last_index(), field);
    }
    if (block.number && !area.numbered) {
      area.numbered = true;
      area.number = *block.number;
    }
  } else if (!block.path.empty())
    table.add_base_in_use(FoundText(block.path, block.path_at), output_file);
  // Cleared, not made anew, so that the strings keep their room.
  block.open = false;
  block.number.reset();
  block.tag.clear();
  block.path.clear();
  block.tag_at = block.path_at = kNowhere;
  block.description.clear();
  block.has_description = false;
  block.desc_line.clear();
  block.desc_at = kNowhere;
}

// MsgArea.Ctl as the area compiler reads it: its own blocks, and those of
// each file it includes where the Include line stands, outside a block.
// Only the file itself is where the table finds its texts; those of the
// others are copied.
class MsgareaReader {
 public:
  MsgareaReader(AreaTable& table, int output_file, const Disk& disk,
                const DescriptionSink* descriptions, std::string& problem, ConfiguredLog* log)
      : table_(table), output_file_(output_file), descriptions_(descriptions), problem_(problem),
        includes_(disk), log_(log) {}

  // Reads the file itself, or with `included` the file an Include line
  // names so; `path` is the name it was found by.
  bool read(std::FILE* file, const std::string& path, const std::string* included);

 private:
  bool include(const std::string& name) {
    std::string path;
    std::string why;
    std::FILE* file = includes_.open(name, path, why);
    return file != nullptr ? read(file, path, &name) : fail(why);
  }
  bool fail(const std::string& why) {
    if (problem_.empty()) problem_ = why;
    return false;
  }

  AreaTable& table_;
  int output_file_;
  const DescriptionSink* descriptions_;
  std::string& problem_;
  Includes includes_;
  ConfiguredLog* log_;
};

bool MsgareaReader::read(std::FILE* file, const std::string& path,
                         const std::string* included) {
  includes_.reading(file, path);
  TextReader reader(file);
  std::string_view line;
  bool own = included == nullptr;
  Block block;
  block.included = included;
  AreaTable& table = table_;
  int output_file = output_file_;
  const DescriptionSink* descriptions = descriptions_;
  // Only the file itself is where the table finds its texts again.
  auto keep = [&](std::string_view part, std::string& text, std::uint64_t& at) {
    if (own) {
      take(reader, line, part, text, at);
    } else {
      text = part;
      at = kNowhere;
    }
  };
  bool read = true;
  for (std::uint64_t number = 1; read && reader.next_line(line); ++number) {
    // A block commented out line by line names its area in its Tag line.
    std::string_view commented;
    if (own && commented_out(line, ";%", commented)) {
      Words words(commented, ';', '%');
      if (same_letters(words.next(), "Tag")) table.add_commented(output_file, words.next(), number);
      continue;
    }
    Words words(line, ';', '%');
    std::string_view keyword = words.next();
    if (log_ != nullptr) check_compiled_line(line, keyword, {path, number}, *log_);
    if (!block.open && same_letters(keyword, "Include")) {
      read = include(std::string(words.next()));
    } else if (same_letters(keyword, "MsgArea")) {
      if (block.open) end_block(block, table, output_file, descriptions, log_, path);
      block.open = true;
      std::string_view name = words.next();
      block.number = area_number(name);
      if (block.number) table.add_number(*block.number);
      if (log_ != nullptr) {
        block.name = name;
        block.line = number;
      }
    } else if (!block.open) {
      continue;
    } else if (same_letters(keyword, "Tag")) {
      keep(words.next(), block.tag, block.tag_at);
    } else if (same_letters(keyword, "Path")) {
      keep(words.next(), block.path, block.path_at);
    } else if (descriptions != nullptr && same_letters(keyword, "Desc")) {
      take_desc(reader, line, keyword, own, block);
    } else if (same_letters(keyword, "End") && same_letters(words.next(), "MsgArea")) {
      end_block(block, table, output_file, descriptions, log_, path);
    }
  }
  if (block.open) end_block(block, table, output_file, descriptions, log_, path);
  includes_.done();
  return read && !reader.failed();
}

}  // namespace

bool read_msgarea_areas(std::FILE* file, const std::string& path, AreaTable& table,
                        int output_file, const Disk& disk, const DescriptionSink* descriptions,
                        std::string* problem, ConfiguredLog* log) {
  std::string why;
  MsgareaReader reader(table, output_file, disk, descriptions, why, log);
  bool read = reader.read(file, path, nullptr);
  if (problem != nullptr) *problem = why;
  return read;
}

std::string_view msgarea_value_text(std::string_view value) {
  // When neither character occurs, both searches give npos and the whole value stays; "Chat; 50%
  // off" gives "Chat".
  std::size_t end = std::min(value.find(';'), value.find('%'));
  return trim_blanks(value.substr(0, end));
}

std::string_view msgarea_value(std::string_view line) {
  // Leading blanks must go first, or the search for the keyword's end would stop at once and the
  // keyword would count as value.
  line = trim_blanks(line);
  std::size_t keyword_end = 0;
  while (keyword_end < line.size() && !is_blank(line[keyword_end])) ++keyword_end;
  return msgarea_value_text(line.substr(keyword_end));
}

