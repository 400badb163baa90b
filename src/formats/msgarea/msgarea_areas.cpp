/*
 * Reads an existing control file line by line and gathers the number, tag, path and description of
 * one block at a time. Whatever closes a block, be it its End line, the next MsgArea line or the
 * end of the file, passes it to end_block, which moves it into the area table and empties it for
 * the next. The two value functions at the end cut a line down to the value without its comment;
 * the reader needs them for Desc, where blanks belong to the value.
 */
#include <algorithm>
#include <limits>
#include <optional>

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
};

// Keeps a text of the block and where the file holds it.
void take(const TextReader& reader, std::string_view line, std::string_view part,
          std::string& text, std::uint64_t& at) {
  // The block keeps its own copy, since the line changes with the next read; a second Tag or Path
  // line replaces the first.
  FoundText found = found_in(reader, line, part);
  text = found.text;
  at = found.at;
}

// A block with a tag becomes an area; one with only a path still records that path as a base in
// use, and one with neither adds nothing.
void end_block(Block& block, AreaTable& table, int output_file, const HeldDescription* held) {
  if (!block.tag.empty()) {
    AreaTable::Area& area = table.add_configured(output_file, FoundText(block.tag, block.tag_at),
                                                 FoundText(block.path, block.path_at));
    // This must directly follow add_configured, as last_index is asked for the area just added.
    if (held != nullptr) (*held)(table.last_index(), block.description);
    // An area that already has a number keeps it.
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
}

}  // namespace

bool read_msgarea_areas(std::FILE* file, AreaTable& table, int output_file,
                        const HeldDescription* held) {
  TextReader reader(file);
  std::string_view line;
  Block block;
  while (reader.next_line(line)) {
    Words words(line, ';', '%');
    std::string_view keyword = words.next();
    if (same_letters(keyword, "MsgArea")) {
      if (block.open) end_block(block, table, output_file, held);
      block.open = true;
      block.number = area_number(words.next());
      // The number is recorded at once, so it counts even when the block turns out to have no tag.
      if (block.number) table.add_number(*block.number);
    } else if (!block.open) {
      continue;
    } else if (same_letters(keyword, "Tag")) {
      take(reader, line, words.next(), block.tag, block.tag_at);
    } else if (same_letters(keyword, "Path")) {
      take(reader, line, words.next(), block.path, block.path_at);
    } else if (held != nullptr && same_letters(keyword, "Desc")) {
      block.description = msgarea_value(line);
    } else if (same_letters(keyword, "End") && same_letters(words.next(), "MsgArea")) {
      end_block(block, table, output_file, held);
    }
  }
  // The last block may lack its End line and still counts.
  if (block.open) end_block(block, table, output_file, held);
  return !reader.failed();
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

