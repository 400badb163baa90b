#include <algorithm>

#include "configured/words.h"
#include "formats/shared/tosser_words.h"
#include "formats/sqafix/sqafix_cfg.h"
#include "ascii/letter_case.h"
#include "dostext/text_file.h"

namespace {

// The text between the first double quote after `word`, a word of `line`,
// and the next one.
bool quoted_after(std::string_view line, std::string_view word, std::string_view& quoted) {
  std::string_view rest =
      line.substr(static_cast<std::size_t>(word.data() - line.data()) + word.size());
  std::size_t open = rest.find('"');
  std::size_t close = open == std::string_view::npos ? open : rest.find('"', open + 1);
  if (close == std::string_view::npos) return false;
  quoted = rest.substr(open + 1, close - open - 1);
  return true;
}

// The longest line SqaFix reads whole.
constexpr std::size_t kLongestSqafixLine = 8189;

// What SqaFix does with the line of an area, for a check: its length, its
// words, its group, the quotes of its description.
void check_sqafix_line(std::string_view line, std::string_view tag, std::string_view group,
                       const ConfiguredPlace& place, ConfiguredLog& log) {
  if (line.size() > kLongestSqafixLine)
    log.error(place, "a line of " + std::to_string(line.size()) +
                         " bytes: SqaFix reads 8,189 and takes the rest for a line of its own");
  // The description between its quotes is no word of the buffer.
  check_tosser_words(line.substr(0, line.find('"')), '\0', place, "SqaFix", log);
  if (group.size() != 1 || group[0] < 'A' || group[0] > 'Z')
    log.error(place, "EchoArea " + std::string(tag) + " has the group \"" +
                         std::string(group.substr(0, 20)) +
                         "\", not one letter A to Z: SqaFix stops at start-up");
  std::string_view rest = line.substr(static_cast<std::size_t>(tag.data() - line.data()));
  if (std::count(rest.begin(), rest.end(), '"') > 2)
    log.error(place, "EchoArea " + std::string(tag) +
                         " has a \" inside its description: SqaFix stops at start-up");
}

}  // namespace

bool read_sqafix_areas(std::FILE* file, AreaTable& table, int output_file,
                       const DescriptionSink* descriptions, std::string* squish_cfg,
                       ConfiguredLog* log, const std::string& path) {
  TextReader reader(file);
  std::string_view line;
  std::string_view description;
  if (squish_cfg != nullptr) squish_cfg->clear();
  for (std::uint64_t number = 1; reader.next_line(line); ++number) {
    // Only a whole line is a comment here: a description may hold ";".
    std::string_view commented;
    if (commented_out(line, ";", commented)) {
      Words words(commented, '\0', '\0');
      if (same_letters(words.next(), "EchoArea"))
        table.add_commented(output_file, words.next(), number);
      continue;
    }
    Words words(line, '\0', '\0');
    std::string_view keyword = words.next();
    if (same_letters(keyword, "SquishCfg")) {
      std::string_view named = words.next();
      if (squish_cfg != nullptr) *squish_cfg = named;
      if (log != nullptr) log->names_squish_cfg(std::string(named), {path, number});
      continue;
    }
    if (!same_letters(keyword, "EchoArea")) continue;
    std::string_view tag = words.next();
    if (tag.empty()) continue;
    AreaTable::Area& area = table.add_configured(output_file, found_in(reader, line, tag), "");
    // The group, which tells the areas of each network apart in the file.
    std::string_view group = words.next();
    if (area.group == 0 && !group.empty() && group[0] != '"') area.group = group[0];
    if (log != nullptr) {
      log->area(path, number, tag, {});
      check_sqafix_line(line, tag, group, {path, number}, *log);
    }
    if (descriptions == nullptr) continue;
    // A line without quotes holds no description: its layout is the
    // sysop's.
    DescriptionField field;
    field.present = quoted_after(line, tag, description);
    if (field.present) {
      field.text = description;
      field.size = description.size();
      field.line = line;
      field.in_line = static_cast<std::size_t>(description.data() - line.data());
      // An empty description lies between its quotes all the same.
      if (reader.line_at() != kNowhere) field.at = reader.line_at() + field.in_line;
    }
    (*descriptions)(table.last_index(), field);
  }
  return !reader.failed();
}

