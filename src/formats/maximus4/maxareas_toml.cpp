#include "formats/maximus4/maxareas_toml.h"

#include <cstdlib>

#include <algorithm>
#include <charconv>

#include "ascii/letter_case.h"
#include "checks/warning_text.h"
#include "dostext/byte_scan.h"
#include "configured/known_tags.h"
#include "formats/shared/area_text.h"
#include "formats/shared/base_path.h"

namespace {

const char kLongPaths[] =
    "Maximus message base paths of 120 characters or more, which start-up cuts or drops with "
    "the area";
const char kUseShorterSqpath[] = "; use a shorter SQPATH";
const char kLongLine[] =
    "DEFACS, MAXDIV, ORIGIN or DEFSTYLE makes a line of the Maximus areas file longer than the "
    "4,095 bytes the BBS reads, and the BBS then rejects the whole file";

// A control byte other than tab, which would break the line or the screen.
bool breaks_value(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7F;
}

// Whether one of the eight bytes at `bytes` may be written otherwise than
// as it is (a tab, which is written so, is told byte by byte).
inline bool may_change(const char* bytes) {
  return (bytes_below(bytes, 0x20) | bytes_equal(bytes, '"') | bytes_equal(bytes, '\\') |
          bytes_equal(bytes, 0x7F)) != 0;
}

// The reader takes basic strings with \" and \\ as their only escapes, and
// passes every other byte on; a control byte other than tab would break
// the line or the screen, and becomes a space. At most `room` bytes of the
// text are written, each escape counting as the one byte it stands for, as
// start-up stores it. Returns whether a control byte was met, and sets
// `cut` when the text did not fit.
template <typename Out>
bool append_escaped(std::string_view text, Out& out, std::size_t room, bool& cut) {
  bool control = false;
  cut = text.size() > room;
  if (cut) text = text.substr(0, room);
  // The bytes written as they are go in runs.
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Plain text goes eight bytes at a time.
    while (at + 8 <= text.size() && !may_change(text.data() + at)) at += 8;
    if (at == text.size()) break;
    char c = text[at];
    bool quoted = c == '"' || c == '\\';
    if (!quoted && !breaks_value(c)) continue;
    out += text.substr(run, at - run);
    run = at + 1;
    if (quoted) {
      out += '\\';
      out += c;
    } else {
      out += ' ';
      control = true;
    }
  }
  out += text.substr(run);
  return control;
}

template <typename Out>
bool append_escaped(std::string_view text, Out& out) {
  bool cut = false;
  return append_escaped(text, out, std::string_view::npos, cut);
}

}  // namespace

MaxareasLayout::MaxareasLayout(const Settings& settings) : settings(settings) {
  bool control = false;
  after_description = "\"\r\nacs = \"";
  control |= append_escaped(settings.DEFACS, after_description);
  if (!settings.MAXDIV.empty()) {
    after_description += "\"\r\ndivision = \"";
    control |= append_escaped(settings.MAXDIV, after_description);
  }
  after_description += "\"\r\ntag = \"";
  after_path = "\"\r\norigin = \"";
  control |= append_escaped(maximus_origin(settings.ORIGIN), after_path);
  after_path += "\"\r\nstyle = [";
  std::string_view style = settings.DEFSTYLE;
  bool first = true;
  for (std::string_view rest = style; !(rest = trim_blanks(rest)).empty();) {
    std::size_t end = 0;
    while (end < rest.size() && !is_blank(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    // No table gets the style that only one area may have.
    if (is_email_style(word)) continue;
    after_path += first ? "\"" : ", \"";
    control |= append_escaped(word, after_path);
    after_path += '"';
    first = false;
  }
  after_path += "]\r\n";
  control_bytes = control;
  for (std::string_view lines : {std::string_view(after_description), std::string_view(after_path)}) {
    for (std::size_t start = 0, end; (end = lines.find("\r\n", start)) != std::string_view::npos;
         start = end + 2)
      long_line |= end - start + 2 > kMaxTomlLine;
  }
}

namespace {

// The description of an area's table before it is escaped, in `scratch`,
// and how much of it fits beside the area's other strings.
std::size_t description_room(const MaxareasLayout& layout, const AreaEntry& entry,
                             const ShortName& name, std::size_t name_size, std::string_view base,
                             TextBuffer& scratch) {
  scratch.clear();
  desc_text(layout.settings, name.written_tag, entry, scratch);
  std::size_t others = maximus_strings_size(layout.settings, name_size, name.written_tag.size(),
                                            maximus_path_size(base));
  return others < kMaximusAreaStrings ? kMaximusAreaStrings - others : 0;
}

std::size_t digits_of(std::int32_t number) {
  char digits[16];
  return static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr -
                                  digits);
}

}  // namespace

MaxareasChanges maxareas_entry(const MaxareasLayout& layout, const AreaEntry& entry,
                               const ShortName& name, std::string_view base,
                               std::int32_t number, TextBuffer& scratch, TextBuffer& text) {
  MaxareasChanges changes;
  text += "\r\n[[area]]\r\nname = \"";
  std::size_t name_size = name.written_tag.size();
  if (layout.settings.numbered) {
    char digits[16];
    char* digits_end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    name_size = static_cast<std::size_t>(digits_end - digits);
    text.append(std::string_view(digits, name_size));
  } else {
    changes.control |= append_escaped(name.written_tag, text);
  }
  text += "\"\r\ndescription = \"";
  std::size_t room = description_room(layout, entry, name, name_size, base, scratch);
  changes.control |= append_escaped(scratch.view(), text, room, changes.description_cut);
  text += layout.after_description;
  changes.control |= append_escaped(name.written_tag, text);
  text += "\"\r\npath = \"";
  changes.control |= append_escaped(base, text);
  text += layout.after_path;
  return changes;
}

bool MaximusFormat::read_configured(const Settings&, const Disk&, std::FILE* existing,
                                    AreaTable& table, int file, const DescriptionSink* descriptions) {
  MaxAreasFile contents;
  bool read = read_maxareas_areas(existing, table, file, descriptions, contents);
  rejected_ = std::move(contents.problem);
  divisions_ = std::move(contents.divisions);
  number_names_ = std::move(contents.numbers);
  return read;
}

bool MaximusFormat::check_configured(const Settings& settings, const Disk&, std::FILE* existing,
                                     ConfiguredLog& log) {
  MaxAreasFile contents;
  const std::string& path = settings.MAXAREAS;
  std::uint64_t first_email = 0;
  // The areas in a division, which the divisions, read to the end, must have.
  std::vector<std::pair<std::uint64_t, std::string>> in_divisions;
  bool read = read_maxareas_tables(existing, contents, [&](const MaxAreaTable& area) {
    log.area(path, area.line, area.tag.text, area.path.text, area.name.text);
    if (!area.division.empty()) in_divisions.emplace_back(area.line, area.division);
    std::size_t record = area.others + area.description.text.size();
    if (record > kMaximusAreaStrings)
      log.error({path, area.line}, "area " + std::string(area.name.text) + " takes " + std::to_string(record) +
                           " bytes of the 960 of the start-up record: start-up builds no area "
                           "of the file");
    bool email = false;
    for (std::string_view rest = area.style; !rest.empty();) {
      std::size_t blank = rest.find(' ');
      email |= same_letters(rest.substr(0, blank), "Email");
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
    if (email && first_email != 0)
      log.error({path, area.line}, "a second area of the Email style (the first at line " +
                           std::to_string(first_email) + "): start-up stops");
    if (email && first_email == 0) first_email = area.line;
  });
  for (const auto& [line, division] : in_divisions)
    if (std::find(contents.divisions.begin(), contents.divisions.end(), division) ==
        contents.divisions.end())
      log.error({path, line}, "division \"" + division +
                                "\", which no [[division]] has as its key: start-up drops the "
                                "area without a word");
  if (!contents.problem.empty()) {
    std::uint64_t line = 0;
    if (contents.problem.rfind("line ", 0) == 0)
      line = std::strtoull(contents.problem.c_str() + 5, nullptr, 10);
    std::size_t colon = contents.problem.find(": ");
    log.error({path, line}, (colon == std::string::npos ? contents.problem
                                                        : contents.problem.substr(colon + 2)) +
                                ": the BBS loads none of the file");
  }
  return read;
}

StageProblem MaximusFormat::run(const Settings& settings, StageJob& job) {
  // The stage itself keeps each tag and name to once, in every run: the BBS
  // finds areas by name, and the first of a name wins.
  bool named = !settings.numbered;
  bool planned = job.plan.update;
  // An update's plan leaves out the tags the file has and every repeat;
  // the names are the stage's own to know.
  KnownTags known(!planned);
  MaxAreasFile contents;
  // A file that its stage may not write is not read either; an update's
  // plan has read it, and only the names are to be read again.
  if (job.ready && (!planned || named))
    read_maxareas_known_tags(job.disk, settings.MAXAREAS, !planned, named, known, contents);
  const std::string& rejected = job.ready && planned ? rejected_ : contents.problem;
  if (!rejected.empty()) {
    job.output.refuse("The BBS would reject the file, so it is left as it is: " + rejected + ".");
    return StageProblem::kCannotOpenOutput;
  }
  check_lists(job.lists, planned ? divisions_ : contents.divisions);
  // A plain run numbers on from the highest number the file holds.
  if (!planned && contents.highest_number) job.plan.numbers.begin_after(*contents.highest_number);

  PerList<MaxareasLayout> layouts(job);
  ShortName name;
  std::string default_base;
  TextBuffer scratch;
  return run_stage(
      job,
      [&](const AreaEntry& entry) {
        return written_once(&known, maxareas_takes_tag(settings_of(job, entry), entry.tag),
                            entry, left_out_, configured_);
      },
      [&](const AreaEntry& entry, std::optional<std::string_view> base, TextBuffer& text) {
        const MaxareasLayout& layout = layouts.of(entry);
        short_name_of(entry, name);
        std::string_view path = base_path(base, layout.settings.SQPATH, name.tag8, default_base);
        std::int32_t number = layout.settings.numbered ? job.plan.numbers.next(entry) : 0;
        MaxareasChanges changes = maxareas_entry(layout, entry, name, path, number, scratch, text);
        check_area(entry, path, changes);
      },
      !planned);
}

std::string_view MaximusFormat::description_written(const Settings& settings,
                                                    const AreaEntry& entry, std::string_view base) {
  if (!layout_ || &layout_->settings != &settings) layout_.emplace(settings);
  ShortName name;
  derive_tag8(entry.tag, name);
  std::size_t name_size = settings.numbered ? digits_of(settings.num1) : name.written_tag.size();
  std::size_t room = description_room(*layout_, entry, name, name_size, base, scratch_);
  // What the reader stores of the escaped value: the bytes that fit, each
  // control byte a space.
  std::string_view text = scratch_.view().substr(0, room);
  description_.clear();
  description_.reserve(text.size());
  for (char c : text) description_ += breaks_value(c) ? ' ' : c;
  return description_;
}

bool MaximusFormat::field_written(const Settings& settings, const AreaEntry& entry,
                                  std::string_view, const DescriptionField& field, std::string& bytes,
                                  std::string& why) {
  // The table's own strings, as it holds them, leave the room.
  if (field.others >= kMaximusAreaStrings) {
    why = "its other strings fill the buffer the BBS keeps them in at start-up";
    return false;
  }
  ShortName name;
  derive_tag8(entry.tag, name);
  scratch_.clear();
  desc_text(settings, name.written_tag, entry, scratch_);
  std::string quoted = "\"";
  bool cut = false;
  bool control = append_escaped(scratch_.view(), quoted, kMaximusAreaStrings - field.others, cut);
  quoted += '"';
  if (field.line.size() - field.size + quoted.size() + 1 > kMaxTomlLine) {
    why = "its line would be longer than the BBS reads";
    return false;
  }
  bytes = std::move(quoted);
  control_.add_area(entry, control);
  cuts_.add_area(entry, cut);
  return true;
}

void MaximusFormat::check_area(const AreaEntry& entry, std::string_view path,
                               const MaxareasChanges& changes) {
  control_.add_area(entry, changes.control);
  cuts_.add_area(entry, changes.description_cut);
  long_paths_.add_area(entry, path.size() > kMaxMaximusPath);
}

void MaximusFormat::check_lists(const BoneLists& lists,
                                const std::vector<std::string>& divisions) {
  several_settings_ = lists.size() > 1;
  for (std::size_t at = 0; at < lists.size(); ++at) {
    const Settings& settings = *lists[at].settings;
    const std::string& config = lists[at].config;
    MaxareasLayout layout(settings);
    if (layout.control_bytes)
      settings_values_.add(config, "a value of DEFACS, MAXDIV, ORIGIN or DEFSTYLE holds a "
                                   "control byte, written as a space in the Maximus areas file");
    if (layout.long_line)
      settings_values_.add(config, kLongLine, 0, ForUpdate::kStops);
    const std::string& division = settings.MAXDIV;
    if (!division.empty() &&
        std::find(divisions.begin(), divisions.end(), division) == divisions.end())
      settings_values_.add(config,
                           "MAXDIV " + shown(division) +
                               " is the key of no [[division]] of the Maximus areas file: the "
                               "BBS leaves the new areas out, and its editor moves them to the "
                               "top level",
                           lists[at].notes != nullptr ? lists[at].notes->line_of("MAXDIV") : 0,
                           ForUpdate::kStops);
  }
}

void MaximusFormat::check_settings(SettingsWarnings& out, const std::string& config,
                                   const Settings& settings, const SettingsNotes&) const {
  if (settings.MAXAREAS.empty()) return;
  if (MaxareasLayout(settings).long_line)
    out.add(config, kLongLine, 0, ForUpdate::kStopsOnly);
  if (names_email_style(settings.DEFSTYLE))
    out.add(config, "DEFSTYLE " + shown(settings.DEFSTYLE) +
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
  out.add(config, std::string(largest->first) + " takes " + std::to_string(largest->second) +
                      " of the 960 bytes that the BBS's start-up holds of an area's "
                      "strings, and DEFACS, MAXDIV and ORIGIN leave no room for a tag: "
                      "every area is left out of the Maximus areas file; shorten " +
                      largest->first);
}

void MaximusFormat::report(std::FILE* out, ReportPart part) const {
  if (part != ReportPart::kAfterShortNames) return;
  left_out_.print(out,
          "areas left out of the Maximus areas file because their tag and name, with the "
          "settings, would not fit the 960 bytes that the BBS's start-up holds of an area's "
          "strings even without a description; one such table makes start-up drop every area "
          "of the file",
          "");
  configured_.print(out,
          "areas whose tag or name the Maximus areas file holds already, not written again "
          "since the BBS reaches only the first area of a name",
          "");
  control_.print(out,
          "Maximus areas with a control byte in a value, written as a space", "");
  cuts_.print(out,
          "Maximus descriptions cut so that the area's strings fit the 960 bytes that the "
          "BBS's start-up holds of them",
          "");
  long_paths_.print(out, kLongPaths, kUseShorterSqpath);
  settings_values_.print(out, several_settings_);
}

void MaximusFormat::add_mistakes(Mistakes& mistakes) const {
  mistakes.add(long_paths_, kLongPaths, kUseShorterSqpath);
  settings_values_.add_mistakes(mistakes);
}
