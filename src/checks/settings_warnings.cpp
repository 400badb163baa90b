/*
 * Finds lines and values in the settings files that do not do what they seem to, and words a
 * warning for each. The value checks print nothing: they put their findings into a
 * SettingsWarnings, which merges equal texts from several files. Its print() and add_mistakes()
 * then divide the findings by their ForUpdate kind, so that in an update each finding comes out of
 * exactly one of the two; both must be called after the checks. report_idle_lines() bypasses that
 * store and prints, or adds to the mistakes, at once.
 */
#include "checks/settings_warnings.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "ascii/letter_case.h"
#include "ascii/near_words.h"
#include "checks/warning_text.h"
#include "host/host_files.h"

namespace {

// Why a line that is no comment and not empty set nothing.
std::string idle_reason(std::string_view text) {
  // With no space in the line, find gives npos and the whole line is the keyword; a line that
  // begins with a space gives an empty one.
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

// The file beside `path` whose name is one slip of the keys from its
// name (but a letter changed), as `path` would name it; empty for none.
std::string file_near(const std::string& path) {
  // The colon counts as a separator too, for a drive without a folder: "C:net.cfg" splits into
  // "C:" and "net.cfg". The separator stays with the folder, so that folder + other is a whole
  // path again.
  std::size_t cut = path.find_last_of("/\\:");
  std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  std::string_view name = std::string_view(path).substr(folder.size());
  // In a name of one or two characters a single slip is too large a part to point to the file
  // meant.
  if (name.size() < 3) return {};
  // The comparison disregards case but `other != name` does not, so a file whose name differs in
  // case alone is offered as well. The first match in the order of files_in wins.
  for (const std::string& other : files_in(folder.empty() ? "." : directory_of(path)))
    if (other != name && one_slip_apart(name, other, false)) return folder + other;
  return {};
}

}  // namespace

void SettingsWarnings::add(const std::string& config, const std::string& text,
                           std::uint64_t line, ForUpdate kind) {
  for (Warning& warning : warnings_) {
    if (warning.text != text) continue;
    auto same_file = [&](const auto& place) { return place.first == config; };
    if (std::none_of(warning.places.begin(), warning.places.end(), same_file))
      warning.places.emplace_back(config, line);
    return;
  }
  warnings_.push_back({text, kind, {{config, line}}});
}

void SettingsWarnings::print(std::FILE* out, bool name_files, bool update) const {
  for (const Warning& warning : warnings_) {
    // An update leaves both stopping kinds to add_mistakes(); a plain run leaves out kStopsOnly
    // alone.
    if (update && warning.kind != ForUpdate::kWarns) continue;
    if (!update && warning.kind == ForUpdate::kStopsOnly) continue;
    std::string files;
    for (const auto& [config, line] : warning.places)
      files += (files.empty() ? "" : ", ") + escaped(config);
    print_warning(out, (name_files ? files + ": " : "") + warning.text);
  }
}

void SettingsWarnings::add_mistakes(Mistakes& mistakes) const {
  for (const Warning& warning : warnings_) {
    if (warning.kind == ForUpdate::kWarns) continue;
    std::string where;
    for (const auto& [config, line] : warning.places)
      where += (where.empty() ? "" : ", ") + settings_line(config, line);
    mistakes.add(where, warning.text);
  }
}

void report_idle_lines(std::FILE* out, const std::string& config, const SettingsNotes& notes,
                       Mistakes* mistakes) {
  for (const SettingsNotes::IdleLine& line : notes.idle_lines) {
    std::string where = settings_line(config, line.number);
    std::string_view keyword = std::string_view(line.text).substr(0, line.text.find(' '));
    // A word that holds a tab is judged by what stands before it, so a keyword followed by a tab
    // and its value still counts as meant.
    std::string_view before_tab = keyword.substr(0, keyword.find('\t'));
    std::string near = keyword_near(before_tab);
    bool meant = is_keyword(before_tab) || !near.empty();
    if (mistakes != nullptr && meant) {
      // The suggestion is added only when the word is not itself a keyword; otherwise
      // idle_reason() already names the missing value or the tab.
      mistakes->add(where, idle_reason(line.text) +
                               (near.empty() || is_keyword(before_tab) ? "" : " (did you mean " + near + "?)"));
      continue;
    }
    print_warning(out, where + ": " + idle_reason(line.text));
  }
}

void check_file_names(SettingsWarnings& out, const std::string& config,
                      const std::vector<FileSetting>& files, const SettingsNotes& notes) {
  for (const auto& [keyword, value] : files) {
    // An empty value names no file, and back() and front() below need at least one character.
    if (value->empty()) continue;
    std::uint64_t line = notes.line_of(keyword);
    auto blank_name = [](char c) { return c == ' ' ? "a space" : "a tab"; };
    char last = value->back();
    if (last == ' ' || last == '\t')
      out.add(config, std::string(keyword) + " " + shown(*value) + " ends in " + blank_name(last) +
                          ", which becomes part of the file name", line, ForUpdate::kStops);
    char first = value->front();
    if (first == ' ' || first == '\t')
      out.add(config, std::string(keyword) + " " + shown(*value) + " begins with " +
                          blank_name(first) + ", which becomes part of the name: write one space "
                          "after the keyword",
              line, ForUpdate::kStops);
    // The size test keeps a lone quote from counting as both the opening and the closing one,
    // where size() - 2 would wrap round.
    if (value->size() >= 2 && first == '"' && value->back() == '"')
      out.add(config, std::string(keyword) + " " + shown(value->substr(1, value->size() - 2)) +
                          " is written in double quotes, which become part of the name: no "
                          "quotes are needed, blanks in it included",
              line, ForUpdate::kStops);
    // A file name with a letter mistyped, beside the file meant.
    bool bone = std::string_view(keyword) == "BONE";
    // SQPATH is put in front of the short names to make message base names, so it need not name an
    // existing file itself.
    if (std::string_view(keyword) == "SQPATH" || path_exists(*value)) continue;
    // A missing file alone gives no warning, since it may be one still to be made; only a near
    // name beside it does.
    if (std::string near = file_near(*value); !near.empty())
      out.add(config, std::string(keyword) + " " + shown(*value) + " names no file" +
                          (bone ? "" : ", so a new one would be made") + "; did you mean " +
                          shown(near) + "?",
              line, ForUpdate::kStops);
  }
}

void check_mans(SettingsWarnings& out, const std::string& config, const SettingsNotes& notes) {
  const std::string& mans = notes.mans_as_written;
  // Only a value that starts like the word but is not the whole of it is reported: "NUM" and
  // "NUMBERS" are, "TAGS" is not. The finding keeps the default kind, so it does not stop an
  // update.
  if (mans.size() < 3 || !same_letters(std::string_view(mans).substr(0, 3), "NUM") ||
      same_letters(mans, "NUMBER"))
    return;
  out.add(config, "MANS " + shown(mans) +
                      " names every message area by its tag; only \"NUMBER\" numbers them",
          notes.line_of("MANS"));
}

void check_sqpath(SettingsWarnings& out, const std::string& config, const SettingsNotes& notes) {
  const std::string& sqpath = notes.sqpath_as_written;
  // The search for "/" comes first, so back() is not reached on an empty value. "/sq/base" is
  // reported, as it would become "/sq/base\"; "/sq/base/" is not, nor is "C:\sq", which holds no
  // "/".
  if (sqpath.find('/') != std::string::npos && sqpath.back() != '/' &&
      sqpath.back() != '\\')
    out.add(config, "SQPATH " + shown(sqpath) +
                        " holds \"/\" but ends in neither \"/\" nor \"\\\"; the \"\\\" "
                        "added to it makes a mixed path: end it in \"/\"",
            notes.line_of("SQPATH"), ForUpdate::kStops);
}

namespace {

// Whether the text holds a character of UTF-8 text past ASCII: a lead
// byte and the continuation bytes it asks for.
bool holds_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    auto byte = static_cast<unsigned char>(text[at]);
    // The number of continuation bytes the lead byte asks for; 0 for ASCII and for bytes that
    // cannot begin a character.
    std::size_t more = byte >= 0xC2 && byte <= 0xDF   ? 1
                       : byte >= 0xE0 && byte <= 0xEF ? 2
                       : byte >= 0xF0 && byte <= 0xF4 ? 3
                                                      : 0;
    if (more == 0) continue;
    bool follows = true;
    // The length is tested before the byte is read, so a character cut off by the end of the text
    // does not count. C3 A4 is found; E4 58 is not, as 58 & C0 is 40, not 80, so a lone 8-bit
    // letter of a code page passes.
    for (std::size_t next = 1; next <= more && follows; ++next)
      follows = at + next < text.size() &&
                (static_cast<unsigned char>(text[at + next]) & 0xC0) == 0x80;
    if (follows) return true;
  }
  return false;
}

}  // namespace

void check_dos_texts(SettingsWarnings& out, const std::string& config,
                     const std::vector<FileSetting>& texts, const SettingsNotes& notes) {
  for (const auto& [keyword, value] : texts)
    if (holds_utf8(*value))
      out.add(config, std::string(keyword) + " " + shown(*value) + " holds UTF-8 text, which the "
                          "DOS programs show as two or more characters for each letter past "
                          "ASCII: save the settings file in their code page (CP437 or CP850)",
              notes.line_of(keyword));
}
