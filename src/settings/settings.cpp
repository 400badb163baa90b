/*
 * Turns the settings file into a Settings record, one line at a time. get_config opens the file,
 * turns away encodings it does not read and hands each line to apply_setting_line, which splits it
 * at the first space and fills a field through a table or in a branch of its own. A repeated
 * keyword replaces its earlier value, except SKIP and KEEP, which collect. init has to run first,
 * as reading changes only the fields that lines name.
 */
#include "settings/settings.h"

#include <limits>

#include "ascii/letter_case.h"
#include "ascii/near_words.h"
#include "dostext/text_file.h"
#include "host/host_files.h"

namespace {

constexpr std::int32_t kUnsetNumber = -100;

// A pointer to member lets one loop store every value that is kept as written.
struct TextKeyword {
  const char* name;
  std::string Settings::*field;
};

const TextKeyword kTextKeywords[] = {
    {"BONE", &Settings::BONE},         {"SQCFG", &Settings::SQCFG},
    {"SQACFG", &Settings::SQACFG},     {"MSGCTL", &Settings::MSGCTL},
    {"SQSTR", &Settings::SQSTR},       {"GROUP", &Settings::GROUP},
    {"FLAGS", &Settings::FLAGS},       {"DEFACS", &Settings::DEFACS},
    {"DESCPREF", &Settings::DESCPREF}, {"DESCMID", &Settings::DESCMID},
    {"DEFSTYLE", &Settings::DEFSTYLE}, {"ORIGIN", &Settings::ORIGIN},
    {"HPTCFG", &Settings::HPTCFG},     {"HPTSTR", &Settings::HPTSTR},
    {"MAXAREAS", &Settings::MAXAREAS}, {"MAXDIV", &Settings::MAXDIV},
};

// These need more than a plain copy, so a keyword added here also needs its branch in
// apply_setting_line.
const char* const kOtherKeywords[] = {"SQPATH", "MANS", "NUM1", "DESC", "SKIP", "KEEP"};

bool is_c_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

}  // namespace

std::string keyword_near(std::string_view word) {
  // In a word of one or two letters a single slip is too large a part to suggest a keyword by.
  if (word.size() < 3) return {};
  for (const TextKeyword& text : kTextKeywords)
    if (one_slip_apart(word, text.name)) return text.name;
  for (const char* name : kOtherKeywords)
    if (one_slip_apart(word, name)) return name;
  return {};
}

bool is_keyword(std::string_view word) {
  for (const TextKeyword& text : kTextKeywords)
    if (same_letters(word, text.name)) return true;
  for (const char* name : kOtherKeywords)
    if (same_letters(word, name)) return true;
  return false;
}

void init(Settings& settings) {
  // This also empties SKIP and KEEP. It would leave the two numbers at 0, which a line can set as
  // well, hence the value given to them next.
  settings = Settings{};
  settings.num1 = kUnsetNumber;
  settings.desc = kUnsetNumber;
}

std::int32_t leading_integer(std::string_view value) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  std::size_t i = 0;
  while (i < value.size() && is_c_space(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
    negative = value[i] == '-';
    ++i;
  }
  // Accumulates the magnitude, stopping once it is past every 32-bit value.
  std::int64_t magnitude = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    // kMax + 1 is the magnitude of kMin. Past it the digits are skipped without being added, so
    // the magnitude stays below about 21.5 billion, far inside 64 bits.
    if (magnitude <= kMax + 1) magnitude = magnitude * 10 + (value[i] - '0');
  }
  // The sign comes before the limits, as they differ: 2147483648 is held to 2147483647, while
  // -2147483648 fits and stays.
  std::int64_t number = negative ? -magnitude : magnitude;
  if (number > kMax) return static_cast<std::int32_t>(kMax);
  if (number < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(number);
}

SettingLine apply_setting_line(std::string_view line, Settings& settings,
                               SettingsNotes* notes, std::uint64_t number) {
  if (line.empty()) return SettingLine::kEmpty;
  if (line[0] == ';') return SettingLine::kComment;
  std::size_t space = line.find(' ');
  // Only a space separates, so a keyword alone or followed by a tab sets nothing.
  if (space == std::string_view::npos) return SettingLine::kIgnored;
  std::string_view keyword = line.substr(0, space);
  std::string_view value = line.substr(space + 1);
  // A stray carriage return ends the value too: "areas.na\rjunk" gives "areas.na". Without one,
  // npos keeps the whole value.
  value = value.substr(0, value.find_first_of("\r\n"));

  for (const TextKeyword& text : kTextKeywords) {
    if (same_letters(keyword, text.name)) {
      settings.*text.field = value;
      // The table's names are in upper case, so "bone" and "BONE" share one key, as upper_case
      // ensures for the other keywords below.
      if (notes != nullptr) notes->lines[text.name] = number;
      return SettingLine::kSet;
    }
  }
  if (same_letters(keyword, "SQPATH")) {
    settings.SQPATH = value;
    if (notes != nullptr) notes->sqpath_as_written = value;
    // A directory written for a Unix port of the programs ends in "/".
    if (settings.SQPATH.empty() ||
        (settings.SQPATH.back() != '\\' && settings.SQPATH.back() != '/'))
      settings.SQPATH += '\\';
  } else if (same_letters(keyword, "SKIP")) {
    // A line each, so that a list of areas left out reads as one.
    if (!value.empty()) settings.SKIP.emplace_back(value);
    // Added under the same test as the pattern, so that each number keeps the place of its
    // pattern. An empty value adds neither, but the line still counts as set.
    if (!value.empty() && notes != nullptr) notes->skip_lines.push_back(number);
  } else if (same_letters(keyword, "KEEP")) {
    if (!value.empty()) settings.KEEP.emplace_back(value);
    if (!value.empty() && notes != nullptr) notes->keep_lines.push_back(number);
  } else if (same_letters(keyword, "MANS")) {
    // The whole value has to match: any other word, or a space after NUMBER, turns numbering off
    // again.
    settings.numbered = same_letters(value, "NUMBER");
    if (notes != nullptr) notes->mans_as_written = value;
  } else if (same_letters(keyword, "NUM1")) {
    settings.num1 = leading_integer(value);
  } else if (same_letters(keyword, "DESC")) {
    settings.desc = leading_integer(value);
  } else {
    return SettingLine::kIgnored;
  }
  if (notes != nullptr) notes->lines[upper_case(std::string(keyword))] = number;
  return SettingLine::kSet;
}

ReadProblem get_config(const std::string& config, Settings& settings, SettingsNotes* notes) {
  std::FILE* file = open_for_reading(config);
  if (file == nullptr) return ReadProblem::kCannotOpen;
  TextReader reader(file);
  if (ReadProblem problem = problem_of(reader.encoding()); problem != ReadProblem::kNone)
    return problem;
  std::string line;
  for (std::uint64_t number = 1; reader.read_line(line); ++number) {
    if (apply_setting_line(line, settings, notes, number) == SettingLine::kIgnored &&
        notes != nullptr)
      notes->idle_lines.push_back({number, line});
  }
  // The loop ends alike at the end of the file and at a read error; the lines before an error have
  // been applied by then.
  return reader.failed() ? ReadProblem::kCannotOpen : ReadProblem::kNone;
}
