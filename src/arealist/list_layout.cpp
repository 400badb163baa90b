#include "arealist/list_layout.h"

#include <string_view>
#include <vector>

#include "arealist/area_entry.h"
#include "dostext/text_file.h"

namespace {

// The area lines a layout is told by: enough for most of a list to speak,
// few enough that telling it costs nothing beside the run.
constexpr std::uint64_t kAreasLookedAt = 500;
constexpr std::uint64_t kLinesLookedAt = 5000;

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A word shaped as echo tags are: in capitals (FSX_GEN, C_ECHO, 80XXX),
// or in lower case with a mark no word of prose has (fsx_gen, z1.sysop).
bool tag_shaped(std::string_view word) {
  bool lower = false, upper = false, letter = false, mark = false;
  for (char c : word) {
    lower |= is_lower(c);
    upper |= is_upper(c);
    letter |= is_lower(c) || is_upper(c);
    mark |= c == '_' || c == '.' || is_digit(c);
  }
  if (!letter || word.size() < 2) return false;
  char last = word.back();
  if (last == ',' || last == ':' || last == ';') return false;
  return !lower || (!upper && mark);
}

// A word that begins a description rather than a tag: it has a capital
// and a small letter ("Aliens,", "General"), or ends as a word of a
// sentence does.
bool description_shaped(std::string_view word) {
  bool lower = false, upper = false;
  for (char c : word) {
    lower |= is_lower(c);
    upper |= is_upper(c);
  }
  char last = word.back();
  return (upper && lower) || ((upper || lower) && (last == ',' || last == ':'));
}

std::string_view next_word(std::string_view& text, std::string_view separators) {
  std::size_t start = text.find_first_not_of(separators);
  if (start == std::string_view::npos) {
    text = {};
    return {};
  }
  std::size_t end = text.find_first_of(separators, start);
  std::string_view word = text.substr(start, end == std::string_view::npos ? end : end - start);
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
  return word;
}

std::string_view last_word(std::string_view text) {
  text = trim_blanks(text);
  std::size_t blank = text.find_last_of(" \t");
  return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

// An AREAS.BBS line without its comment, which ";" starts anywhere.
std::string_view without_comment(std::string_view line) {
  return line.substr(0, line.find(';'));
}

// The tag of an AREAS.BBS area line, "[#][$]path tag links...": its
// second word, past the marks that may stand alone before the path.
std::string_view areas_bbs_tag(std::string_view line, std::string_view* path = nullptr) {
  std::string_view rest = without_comment(line);
  std::string_view first = next_word(rest, " \t");
  if (!first.empty() && first.find_first_not_of("#$") == std::string_view::npos)
    first = next_word(rest, " \t");
  if (path != nullptr) *path = first;
  return next_word(rest, " \t");
}

bool path_shaped(std::string_view word) {
  return word.find_first_of("\\/:") != std::string_view::npos;
}

struct Counts {
  std::uint64_t areas = 0;
  std::uint64_t tag_first = 0;
  std::uint64_t file_echo = 0;
  std::uint64_t reversed = 0;
  std::uint64_t areas_bbs = 0;  // lines "path tag" past an origin line
  bool past_first = false;
  bool origin_first = false;
  LayoutFound example;
};

void count_line(std::string_view line, std::uint64_t number, Counts& counts) {
  // The first line that is more than a comment is the origin line of an
  // AREAS.BBS when it holds a "!".
  if (!counts.past_first && !trim_blanks(without_comment(line)).empty()) {
    counts.past_first = true;
    if (without_comment(line).find('!') != std::string_view::npos) {
      counts.origin_first = true;
      return;
    }
  }
  if (counts.origin_first) {
    std::string_view path;
    if (!areas_bbs_tag(line, &path).empty() && path_shaped(path)) ++counts.areas_bbs;
  }
  AreaEntry entry;
  if (!split_area_line(line, entry)) return;
  ++counts.areas;
  if (entry.tag.size() == 4 && is_file_echo_line(entry)) {
    ++counts.file_echo;
    return;
  }
  if (tag_shaped(entry.tag)) {
    ++counts.tag_first;
    return;
  }
  std::string_view last = last_word(entry.description);
  if (!entry.description.empty() && description_shaped(entry.tag) && tag_shaped(last)) {
    bool lower = false;
    for (char c : last) lower |= is_lower(c);
    if (lower) return;
    if (++counts.reversed == 1) {
      counts.example.line = number;
      counts.example.example = std::string(trim_blanks(line).substr(0, 100));
    }
  }
}

}  // namespace

LayoutFound find_layout(std::FILE* text) {
  Counts counts;
  {
    TextReader reader(text, false);
    // Wide text reads as nonsense here; its reader says what it is.
    if (reader.encoding() != TextEncoding::kEightBit) {
      std::rewind(text);
      return {ListLayout::kNotAList, 0, {}};
    }
    std::string_view line;
    std::uint64_t number = 0;
    while (counts.areas < kAreasLookedAt && number < kLinesLookedAt && reader.next_line(line))
      count_line(line, ++number, counts);
  }
  std::rewind(text);
  LayoutFound found = counts.example;
  auto most = [&](std::uint64_t count) { return count * 2 > counts.areas; };
  if (counts.origin_first && counts.areas_bbs > 0 && counts.areas_bbs * 2 >= counts.areas)
    found.layout = ListLayout::kAreasBbs;
  else if (counts.areas == 0)
    found.layout = ListLayout::kEmpty;
  else if (most(counts.file_echo))
    found.layout = ListLayout::kFileEchoList;
  else if (most(counts.reversed) && counts.reversed > counts.tag_first)
    found.layout = ListLayout::kReversed;
  else if (most(counts.tag_first + counts.file_echo))
    found.layout = ListLayout::kEchoList;
  else
    found.layout = ListLayout::kNotAList;
  return found;
}

bool write_areas_bbs_tags(std::FILE* from, std::FILE* to) {
  TextReader reader(from, false);
  std::string_view line;
  bool origin_passed = false;
  while (reader.next_line(line)) {
    std::string_view tag;
    if (!origin_passed && !trim_blanks(without_comment(line)).empty()) {
      origin_passed = true;
      if (without_comment(line).find('!') == std::string_view::npos) tag = areas_bbs_tag(line);
    } else {
      tag = areas_bbs_tag(line);
    }
    if ((!tag.empty() && std::fwrite(tag.data(), 1, tag.size(), to) != tag.size()) ||
        std::fputc('\n', to) == EOF)
      return false;
  }
  return !reader.failed() && std::fflush(to) == 0;
}
