#include "formats/husky/husky_cfg.h"

#include <algorithm>
#include <string>

#include "checks/warning_text.h"
#include "configured/known_tags.h"
#include "formats/shared/base_path.h"

namespace {

bool is_special(char c) { return c == '[' || c == '`' || c == '"'; }

// The description as its words, joined by single spaces as the reader
// joins them, each written so that the reader neither takes it for
// something else nor ends the description early.
// True when the description is single-spaced words without a byte that
// the reader treats apart: the words joined as below are the text itself.
bool written_as_it_is(std::string_view description) {
  for (std::size_t at = 0; at < description.size(); ++at) {
    char c = description[at];
    if (is_special(c) || c == '#' || c == '\r' || c == '\t') return false;
    if (c == ' ' && (at == 0 || at + 1 == description.size() || description[at + 1] == ' '))
      return false;
  }
  return true;
}

void append_description(std::string_view description, TextBuffer& text, HuskyChanges& changes) {
  if (written_as_it_is(description)) {
    text += description;
    return;
  }
  bool first = true;
  std::string without_cr;
  std::string_view rest = description;
  while (!rest.empty()) {
    std::size_t start = 0;
    while (start < rest.size() && is_blank(rest[start])) ++start;
    if (start == rest.size()) break;
    if (start > 1 || (start == 1 && rest[0] == '\t')) changes.blanks = true;
    std::size_t end = start;
    while (end < rest.size() && !is_blank(rest[end])) ++end;
    std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    // The reader drops carriage returns before it looks for a comment.
    if (word.find('\r') != std::string_view::npos) {
      without_cr = word;
      std::erase(without_cr, '\r');
      word = without_cr;
      changes.carriage_return = true;
      if (word.empty()) continue;
    }
    bool last = trim_blanks(rest).empty();
    if (!first) text += ' ';
    // Between blanks, a "#" starts a comment that takes the rest of the
    // line; "[#]" is read as "#" once comments are gone. The first and the
    // last word touch a quote, which keeps a "#" from being a comment.
    if (word == "#" && !first && !last) {
      text += "[#]";
      changes.hash = true;
      continue;
    }
    first = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      // Plain bytes go in as one piece.
      std::size_t plain = i;
      while (plain < word.size() && !is_special(word[plain])) ++plain;
      text.append(word.substr(i, plain - i));
      if (plain == word.size()) break;
      i = plain;
      char c = word[i];
      if (c == '[') {
        text += "[[]";
        changes.bracket = true;
      } else if (c == '`') {
        text += '\'';
        changes.backtick = true;
      } else if (c == '"' && i + 1 == word.size()) {
        // A word that ends in a quote ends the description.
        text += '\'';
        changes.quote = true;
      } else {
        text += c;
      }
    }
  }
}

}  // namespace

HuskyChanges husky_entry(const Settings& settings, const AreaEntry& entry,
                         std::string_view base, TextBuffer& text) {
  HuskyChanges changes;
  text += "EchoArea ";
  text += entry.tag;
  text += ' ';
  text += base;
  text += " -b Squish";
  if (!settings.GROUP.empty()) {
    text += " -g ";
    text += settings.GROUP;
  }
  if (!entry.description.empty()) {
    text += " -d \"";
    append_description(entry.description, text, changes);
    text += '"';
  }
  if (!settings.HPTSTR.empty()) {
    text += ' ';
    text += settings.HPTSTR;
  }
  end_line(text);
  return changes;
}

void HuskyFormat::read_file(const Settings& settings, const Disk& disk, KnownTags& known,
                            std::vector<std::string>& unread) const {
  if (!disk.exists(settings.HPTCFG)) return;
  std::FILE* file = disk.open_for_reading(settings.HPTCFG);
  if (file == nullptr) return;
  known.table().sources().name(0, settings.HPTCFG);
  read_husky_areas(file, known.table(), 0, disk, unread);
}

bool HuskyFormat::read_configured(const Settings&, const Disk& disk, std::FILE* existing,
                                  AreaTable& table, int file, const DescriptionSink* descriptions) {
  std::vector<std::string> unread;
  bool read = read_husky_areas(existing, table, file, disk, unread, descriptions);
  for (std::string& name : unread)
    if (std::find(unread_includes_.begin(), unread_includes_.end(), name) == unread_includes_.end())
      unread_includes_.push_back(std::move(name));
  return read;
}

bool HuskyFormat::check_configured(const Settings& settings, const Disk& disk, std::FILE* existing,
                                   ConfiguredLog& log) {
  AreaTable table;
  std::vector<std::string> unread;
  bool read = read_husky_areas(existing, table, 0, disk, unread, nullptr, &log, settings.HPTCFG);
  for (const std::string& name : unread)
    log.error({settings.HPTCFG, 0}, "it includes \"" + name +
                                         "\", which cannot be read: the reader refuses the "
                                         "whole configuration");
  return read;
}

void HuskyFormat::read_known_tags(const Settings& settings, const Disk& disk, KnownTags& known) {
  // The stage itself names the includes it cannot read.
  std::vector<std::string> unread;
  read_file(settings, disk, known, unread);
}

StageProblem HuskyFormat::run(const Settings& settings, StageJob& job) {
  // Outside an update, the stage itself keeps each tag to once: the tags
  // that the file and its includes configure, and those written since.
  bool planned = job.plan.update;
  KnownTags known(!planned);
  if (!planned && job.ready) read_file(settings, job.disk, known, unread_includes_);
  ShortName name;
  std::string default_base;
  return run_stage(
      job,
      [&](const AreaEntry& entry) {
        return written_once(planned ? nullptr : &known, husky_takes_tag(entry.tag), entry,
                            left_out_, configured_);
      },
      [&](const AreaEntry& entry, std::optional<std::string_view> base, TextBuffer& text) {
        const Settings& list = settings_of(job, entry);
        short_name_of(entry, name);
        std::string_view path = base_path(base, list.SQPATH, name.tag8, default_base);
        count_changes(entry, husky_entry(list, entry, path, text));
      },
      !planned);
}

std::string_view HuskyFormat::description_written(const Settings& settings,
                                                  const AreaEntry& entry, std::string_view base) {
  scratch_.clear();
  // The description does not depend on the path, which only has to be a
  // word of the line.
  husky_entry(settings, entry, base.empty() ? std::string_view("-") : base, scratch_);
  std::string_view line = scratch_.view();
  read_husky_description(line.substr(0, line.size() - 2), description_);
  return description_;
}

bool HuskyFormat::field_written(const Settings&, const AreaEntry& entry, std::string_view,
                                const DescriptionField& field, std::string& bytes, std::string& why) {
  // Quoted, as the stage writes it, so that every text has a place; a -d
  // that ends its line has no value, and the new one a blank before it.
  TextBuffer text;
  if (field.size == 0) text += ' ';
  text += '"';
  HuskyChanges changes;
  append_description(entry.description, text, changes);
  text += '"';
  // A quote that the line left open before the field (a tag that begins
  // with one) would close in the new text and take in what lies between.
  std::string after(field.whole.substr(0, field.in_whole));
  after += text.view();
  after += field.whole.substr(field.in_whole + field.size);
  if (!husky_same_entry(field.whole, after)) {
    why = "the reader would read the rest of its line otherwise with the list's text in place";
    return false;
  }
  bytes.assign(text.view());
  count_changes(entry, changes);
  return true;
}

void HuskyFormat::count_changes(const AreaEntry& entry, const HuskyChanges& changes) {
  brackets_.add_area(entry, changes.bracket);
  quotes_.add_area(entry, changes.quote);
  hashes_.add_area(entry, changes.hash);
  backticks_.add_area(entry, changes.backtick);
  blanks_.add_area(entry, changes.blanks);
  carriage_returns_.add_area(entry, changes.carriage_return);
}

namespace {

std::string unread_include(const std::string& name) {
  return "the Husky file includes " + shown(name) +
         ", which could not be read (or names a variable): tags it configures may be written "
         "again, and the reader refuses a tag defined twice";
}

// Whether a text at the end of a line makes the Husky reader join the
// next line to it: a blank and a backslash.
bool joins_next_line(std::string_view text) {
  return !text.empty() && text.back() == '\\' && (text.size() == 1 || is_blank(text[text.size() - 2]));
}

// Whether the text holds the word -d, which gives a Husky line its
// description.
bool holds_description_option(std::string_view text) {
  for (std::string_view rest = text; !(rest = trim_blanks(rest)).empty();) {
    std::size_t end = 0;
    while (end < rest.size() && !is_blank(rest[end])) ++end;
    if (rest.substr(0, end) == "-d" || rest.substr(0, end) == "-D") return true;
    rest.remove_prefix(end);
  }
  return false;
}

// What in a text of the settings the Husky reader would take for
// something else than text; empty for nothing. With `end_told`, a blank
// and a backslash at its end is told otherwise.
std::string husky_trap(std::string_view text, bool end_told) {
  if (text.find('`') != std::string_view::npos)
    return "a backtick, which the Husky reader runs as a shell command";
  if (text.find('[') != std::string_view::npos)
    return "\"[\", which the Husky reader takes for the start of a variable";
  // The text follows a blank in the line.
  std::string after_blank(1, ' ');
  after_blank += text;
  if (husky_comment_start(after_blank) != std::string_view::npos)
    return "a \"#\" between blanks, where the Husky reader starts a comment";
  if (!end_told && joins_next_line(text))
    return "a blank and a backslash at its end, which join the next line for the Husky reader";
  return {};
}

}  // namespace

namespace {

// What an HPTSTR that joins each line to the next does, after the words
// that name it.
const char kJoinsEveryLine[] =
    " ends in a blank and \"\\\", which makes the Husky reader join each line to the next and "
    "crash on the last";

}  // namespace

std::string HuskyFormat::refusal(const BoneLists& lists) const {
  for (std::size_t at = 0; at < lists.size(); ++at) {
    const std::string& hptstr = lists[at].settings->HPTSTR;
    if (joins_next_line(hptstr))
      return "HPTSTR " + shown(hptstr) +
             (lists.size() > 1 ? " of " + escaped(lists[at].config) : std::string()) +
             kJoinsEveryLine + ": the file is not written until it ends otherwise.";
  }
  return {};
}

void HuskyFormat::check_settings(SettingsWarnings& out, const std::string& config,
                                 const Settings& settings, const SettingsNotes& notes) const {
  if (settings.HPTCFG.empty()) return;
  for (const auto& [keyword, value] : {std::pair{"HPTSTR", &settings.HPTSTR},
                                       std::pair{"SQPATH", &settings.SQPATH}}) {
    // An HPTSTR that joins every line to the next makes the stage refuse
    // its file, which says so, but for an update, which stops at it.
    bool joins = value == &settings.HPTSTR && joins_next_line(*value);
    if (joins)
      out.add(config, "HPTSTR " + shown(*value) + kJoinsEveryLine, notes.line_of(keyword),
              ForUpdate::kStopsOnly);
    std::string trap = husky_trap(*value, joins);
    if (!trap.empty())
      out.add(config, std::string(keyword) + " " + shown(*value) + " holds " + trap,
              notes.line_of(keyword), ForUpdate::kStops);
  }
  if (settings.SQPATH.find_first_of("/\\") == std::string::npos)
    out.add(config, "SQPATH is empty: the Husky lines name message bases without a "
                    "directory, which the Husky reader calls a missing path",
            notes.line_of("SQPATH"), ForUpdate::kStops);
  if (holds_description_option(settings.HPTSTR))
    out.add(config, "HPTSTR " + shown(settings.HPTSTR) + " holds a -d of its own, and the Husky "
                        "reader takes the last -d of a line: every area would get its text as "
                        "its description",
            notes.line_of("HPTSTR"), ForUpdate::kStops);
}

void HuskyFormat::report(std::FILE* out, ReportPart part) const {
  if (part != ReportPart::kAfterShortNames) return;
  left_out_.print(out,
          "areas left out of the Husky file because their tag holds a backtick, \"[\" or "
          "a double quote, or is \"#\", which the reader would take for a command, a "
          "variable, a quoted tag or a comment",
          "");
  configured_.print(out,
          "areas that the Husky file or its includes configure already, not written "
          "again since the reader refuses a tag defined twice",
          "");
  brackets_.print(out,
          "Husky descriptions with \"[\", written \"[[]\" so that the reader takes no "
          "variable",
          "");
  quotes_.print(out,
          "Husky descriptions with a word that ends in a double quote, which would end the "
          "description; written as \"'\"",
          "");
  hashes_.print(out,
          "Husky descriptions with a lone \"#\", which would start a comment; written "
          "\"[#]\", which the reader reads as \"#\"",
          "");
  backticks_.print(out,
          "Husky descriptions with a backtick, which the reader would run as a command; "
          "written as \"'\"",
          "");
  blanks_.print(out,
          "Husky descriptions with tabs or runs of blanks, which the reader reads as one "
          "space; written so",
          "");
  carriage_returns_.print(out,
          "Husky descriptions with a carriage return, which the reader drops; written "
          "without it",
          "");
  for (const std::string& name : unread_includes_) print_warning(out, unread_include(name));
}

void HuskyFormat::add_mistakes(Mistakes& mistakes) const {
  for (const std::string& name : unread_includes_) mistakes.add("", unread_include(name));
}
