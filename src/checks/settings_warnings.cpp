#include "checks/settings_warnings.h"

#include <string_view>
#include <utility>

#include "arealist/area_entry.h"
#include "checks/warning_text.h"
#include "writers/reader_limits.h"

namespace {

// Why a line that is no comment and not empty set nothing.
std::string idle_reason(std::string_view text) {
  std::string_view keyword = text.substr(0, text.find(' '));
  if (is_keyword(keyword))
    return shown(keyword) + " has no space and value after it; the line sets nothing";
  std::string reason = shown(keyword) + " is not a keyword; the line sets nothing";
  std::size_t tab = keyword.find('\t');
  if (keyword.empty())
    reason += " (the line begins with a space)";
  else if (tab != std::string_view::npos && is_keyword(keyword.substr(0, tab)))
    reason += " (a tab does not separate a keyword from its value; use one space)";
  return reason;
}

void check_file_name(std::FILE* out, const char* keyword, const std::string& value) {
  if (value.empty()) return;
  char last = value.back();
  if (last != ' ' && last != '\t') return;
  print_warning(out, std::string(keyword) + " " + shown(value) + " ends in " +
                         (last == ' ' ? "a space" : "a tab") +
                         ", which becomes part of the file name");
}

// The first word of `text` longer than the tosser reads, if any.
std::string_view long_tosser_word(std::string_view text) {
  while (!text.empty()) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    std::string_view word = text.substr(0, text.find_first_of(" \t"));
    if (word.size() > kMaxTosserWord) return word;
    text.remove_prefix(word.size());
  }
  return {};
}

// What in a text of the settings the Husky reader would take for
// something else than text; empty for nothing.
std::string husky_trap(std::string_view text) {
  if (text.find('`') != std::string_view::npos)
    return "a backtick, which the Husky reader runs as a shell command";
  if (text.find('[') != std::string_view::npos)
    return "\"[\", which the Husky reader takes for the start of a variable";
  // The text follows a blank in the line.
  std::string after_blank(1, ' ');
  after_blank += text;
  if (husky_comment_start(after_blank) != std::string_view::npos)
    return "a \"#\" between blanks, where the Husky reader starts a comment";
  if (!text.empty() && text.back() == '\\' && (text.size() == 1 || is_blank(text[text.size() - 2])))
    return "a blank and a backslash at its end, which join the next line for the Husky reader";
  return {};
}

// What in the settings makes every Maximus table too large for start-up,
// or leaves out a style; nothing when the file is not written.
void check_maximus_settings(std::FILE* out, const Settings& settings) {
  if (settings.MAXAREAS.empty()) return;
  if (names_email_style(settings.DEFSTYLE))
    print_warning(out, "DEFSTYLE " + shown(settings.DEFSTYLE) +
                           " names the Email style, which the BBS refuses to start with on "
                           "more than one area: the Maximus tables are written without it");
  // A tag of one character leaves the most room.
  if (maxareas_takes_tag(settings, "A")) return;
  const std::pair<const char*, std::size_t> parts[] = {
      {"DEFACS", settings.DEFACS.size()},
      {"MAXDIV", settings.MAXDIV.size()},
      {"ORIGIN", maximus_origin(settings.ORIGIN).size()},
  };
  const auto* largest = &parts[0];
  for (const auto& part : parts)
    if (part.second > largest->second) largest = &part;
  print_warning(out, std::string(largest->first) + " takes " + std::to_string(largest->second) +
                         " of the 960 bytes that the BBS's start-up holds of an area's "
                         "strings, and DEFACS, MAXDIV and ORIGIN leave no room for a tag: "
                         "every area is left out of the Maximus areas file; shorten " +
                         largest->first);
}

}  // namespace

void report_settings(std::FILE* out, const std::string& config,
                     const Settings& settings, const SettingsNotes& notes) {
  for (const SettingsNotes::IdleLine& line : notes.idle_lines)
    print_warning(out, escaped(config) + " line " + std::to_string(line.number) + ": " +
                           idle_reason(line.text));
  check_file_name(out, "BONE", settings.BONE);
  check_file_name(out, "SQCFG", settings.SQCFG);
  check_file_name(out, "SQACFG", settings.SQACFG);
  check_file_name(out, "MSGCTL", settings.MSGCTL);
  check_file_name(out, "HPTCFG", settings.HPTCFG);
  check_file_name(out, "MAXAREAS", settings.MAXAREAS);

  std::string_view long_word = long_tosser_word(settings.SQSTR);
  if (!long_word.empty())
    print_warning(out, "SQSTR holds the word " + shown(long_word) +
                           " of 64 characters or more, more than Squish reads of a word");

  if (!settings.HPTCFG.empty()) {
    for (const auto& [keyword, value] : {std::pair{"HPTSTR", &settings.HPTSTR},
                                         std::pair{"SQPATH", &settings.SQPATH}}) {
      std::string trap = husky_trap(*value);
      if (!trap.empty())
        print_warning(out, std::string(keyword) + " " + shown(*value) + " holds " + trap);
    }
    if (settings.SQPATH.find_first_of("/\\") == std::string::npos)
      print_warning(out, "SQPATH is empty: the Husky lines name message bases without a "
                         "directory, which the Husky reader calls a missing path");
  }

  check_maximus_settings(out, settings);

  const std::string& sqpath = notes.sqpath_as_written;
  if (sqpath.find('/') != std::string::npos && sqpath.back() != '/' &&
      sqpath.back() != '\\')
    print_warning(out, "SQPATH " + shown(sqpath) +
                           " holds \"/\" but ends in neither \"/\" nor \"\\\"; the \"\\\" "
                           "added to it makes a mixed path: end it in \"/\"");
}
