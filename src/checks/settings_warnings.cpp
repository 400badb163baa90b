#include "checks/settings_warnings.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "ascii/letter_case.h"
#include "checks/warning_text.h"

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

}  // namespace

void SettingsWarnings::add(const std::string& config, const std::string& text) {
  for (Warning& warning : warnings_) {
    if (warning.text != text) continue;
    if (std::find(warning.configs.begin(), warning.configs.end(), config) == warning.configs.end())
      warning.configs.push_back(config);
    return;
  }
  warnings_.push_back({text, {config}});
}

void SettingsWarnings::print(std::FILE* out, bool name_files) const {
  for (const Warning& warning : warnings_) {
    std::string files;
    for (const std::string& config : warning.configs)
      files += (files.empty() ? "" : ", ") + escaped(config);
    print_warning(out, (name_files ? files + ": " : "") + warning.text);
  }
}

void report_idle_lines(std::FILE* out, const std::string& config, const SettingsNotes& notes) {
  for (const SettingsNotes::IdleLine& line : notes.idle_lines)
    print_warning(out, escaped(config) + " line " + std::to_string(line.number) + ": " +
                           idle_reason(line.text));
}

void check_file_names(SettingsWarnings& out, const std::string& config,
                      const std::vector<FileSetting>& files) {
  for (const auto& [keyword, value] : files) {
    if (value->empty()) continue;
    char last = value->back();
    if (last != ' ' && last != '\t') continue;
    out.add(config, std::string(keyword) + " " + shown(*value) + " ends in " +
                        (last == ' ' ? "a space" : "a tab") +
                        ", which becomes part of the file name");
  }
}

void check_mans(SettingsWarnings& out, const std::string& config, const SettingsNotes& notes) {
  const std::string& mans = notes.mans_as_written;
  if (mans.size() < 3 || !same_letters(std::string_view(mans).substr(0, 3), "NUM") ||
      same_letters(mans, "NUMBER"))
    return;
  out.add(config, "MANS " + shown(mans) +
                      " names every message area by its tag; only \"NUMBER\" numbers them");
}

void check_sqpath(SettingsWarnings& out, const std::string& config, const SettingsNotes& notes) {
  const std::string& sqpath = notes.sqpath_as_written;
  if (sqpath.find('/') != std::string::npos && sqpath.back() != '/' &&
      sqpath.back() != '\\')
    out.add(config, "SQPATH " + shown(sqpath) +
                        " holds \"/\" but ends in neither \"/\" nor \"\\\"; the \"\\\" "
                        "added to it makes a mixed path: end it in \"/\"");
}
