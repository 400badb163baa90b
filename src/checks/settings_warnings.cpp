/*
 * Explains settings lines that had no effect and values whose ending changes the path they name.
 * For idle lines the reason is worked out from the text up to the first space; file names and
 * SQPATH are judged by their last character. Everything found goes out through print_warning, and
 * nothing is changed.
 */
#include "checks/settings_warnings.h"

#include <string_view>
#include <utility>

#include "checks/warning_text.h"

namespace {

// Why a line that is no comment and not empty set nothing.
std::string idle_reason(std::string_view text) {
  // Without a space, find gives npos and the whole text is taken; a leading space gives an empty
  // keyword.
  std::string_view keyword = text.substr(0, text.find(' '));
  if (is_keyword(keyword))
    return shown(keyword) + " has no space and value after it; the line sets nothing";
  std::string reason = shown(keyword) + " is not a keyword; the line sets nothing";
  // A tab stays inside the keyword, so "SQPATH\tx" is unknown as a whole, and only the part before
  // the tab is looked up.
  std::size_t tab = keyword.find('\t');
  if (keyword.empty())
    reason += " (the line begins with a space)";
  else if (tab != std::string_view::npos && is_keyword(keyword.substr(0, tab)))
    reason += " (a tab does not separate a keyword from its value; use one space)";
  return reason;
}

void check_file_name(std::FILE* out, const char* keyword, const std::string& value) {
  // An unset name has no last character, and back() needs one.
  if (value.empty()) return;
  char last = value.back();
  if (last != ' ' && last != '\t') return;
  print_warning(out, std::string(keyword) + " " + shown(value) + " ends in " +
                         (last == ' ' ? "a space" : "a tab") +
                         ", which becomes part of the file name");
}

}  // namespace

void report_setting_lines(std::FILE* out, const std::string& config, const SettingsNotes& notes,
                          const std::vector<FileSetting>& files) {
  for (const SettingsNotes::IdleLine& line : notes.idle_lines)
    print_warning(out, escaped(config) + " line " + std::to_string(line.number) + ": " +
                           idle_reason(line.text));
  for (const auto& [keyword, value] : files) check_file_name(out, keyword, *value);
}

void report_sqpath(std::FILE* out, const SettingsNotes& notes) {
  const std::string& sqpath = notes.sqpath_as_written;
  // The "/" found first proves the text is not empty, so back() is valid. "a/b" is warned about,
  // "a/b/" is not.
  if (sqpath.find('/') != std::string::npos && sqpath.back() != '/' &&
      sqpath.back() != '\\')
    print_warning(out, "SQPATH " + shown(sqpath) +
                           " holds \"/\" but ends in neither \"/\" nor \"\\\"; the \"\\\" "
                           "added to it makes a mixed path: end it in \"/\"");
}
