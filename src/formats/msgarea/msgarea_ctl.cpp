/*
 * Writes the MsgArea blocks of the control file and keeps the counts from which its warnings are
 * later printed. A layout built from a list's settings holds the text its blocks share;
 * msgarea_entry sets the values of one area between those pieces and hands back views of the
 * finished lines, which check_area then measures. run drives this for a whole job, while
 * description_written and field_written make a Desc value by the same rules for a single area. The
 * counters fill as areas are handled, so report and add_mistakes belong after that work.
 */
#include "formats/msgarea/msgarea_ctl.h"

#include <algorithm>
#include <charconv>

#include "checks/warning_text.h"
#include "formats/shared/area_text.h"
#include "formats/shared/base_path.h"

namespace {

// The area compiler rejects longer area names.
constexpr std::size_t kMaxAreaName = 64;

// report and add_mistakes both pass this text, so that the warning and the mistake read alike; the
// same holds for the two texts below.
const char kBadAreaNames[] =
    "message area names with \".\" or longer than 64 characters, which the area compiler "
    "rejects";
const char kMansNumber[] = "; MANS NUMBER numbers the areas instead";
const char kLongLines[] =
    "MsgArea.Ctl lines of 120 characters or more, which the area compiler reads in pieces";

// In a Desc or Origin value either character starts a comment for the area compiler, wherever it
// stands, and the rest of the value is lost.
bool has_comment_character(std::string_view value) {
  return value.find(';') != std::string_view::npos ||
         value.find('%') != std::string_view::npos;
}

// The keyword lines start with nine spaces and the keyword padded to eight
// characters, so that every value starts in column 18.
std::string keyword_start(std::string_view keyword) {
  // "ACS" makes 9 + 3 characters and gets five more blanks, 17 in all, the same as
  // kControlValueColumn. The resize would also shorten a keyword of more than eight characters, so
  // the length is fixed and msgarea_entry can count back by it.
  std::string start(9, ' ');
  start += keyword;
  start.resize(17, ' ');
  return start;
}

}  // namespace

// Members are initialised in the order the struct declares them, so the three shared lines must
// stay declared before the pieces and flags made from them. Each piece ends the line of the value
// before it and, but for the last, closes with the 17 characters that open the next keyword line.
// The settings are held by reference and must outlive the layout.
MsgareaLayout::MsgareaLayout(const Settings& settings)
    : settings(settings),
      acs_line(keyword_start("ACS") + settings.DEFACS),
      style_line(keyword_start("Style") + settings.DEFSTYLE),
      origin_line(keyword_start("Origin") + settings.ORIGIN),
      after_name("\r\n" + acs_line + "\r\n" + keyword_start("Desc")),
      after_desc("\r\n" + style_line + "\r\n" + keyword_start("Tag")),
      after_tag("\r\n" + keyword_start("Path")),
      after_path("\r\n" + origin_line + "\r\n End MsgArea\r\n\r\n"),
      long_acs_line(acs_line.size() > kMaxControlLine),
      long_style_line(style_line.size() > kMaxControlLine),
      long_origin_line(origin_line.size() > kMaxControlLine),
      origin_commented(has_comment_character(settings.ORIGIN)) {}

bool append_desc_value(const Settings& settings, const ShortName& name, const AreaEntry& entry,
                       TextBuffer& text) {
  // The area compiler would read the rest of a longer line as a statement
  // of the block, one that the list could choose.
  constexpr std::size_t kMaxValue = kMaxControlLine - kControlValueColumn;
  // The buffer may already hold other text, so the value is measured from here. The line leaves it
  // 119 - 17 = 102 characters: a value of 110 loses its last 8.
  std::size_t start = text.size();
  desc_text(settings, name.written_tag, entry, text);
  bool cut = text.size() - start > kMaxValue;
  if (cut) text.cut_to(start + kMaxValue);
  return cut;
}

void msgarea_entry(const MsgareaLayout& layout, const AreaEntry& entry,
                   const ShortName& name, std::string_view base, std::int32_t number,
                   TextBuffer& text, MsgareaLines& lines) {
  constexpr std::size_t kKeyword = kControlValueColumn;  // the indent and keyword
  // Offsets are noted while the block grows, because text may already hold earlier blocks and each
  // value has its own length.
  std::size_t area_start = text.size();
  text += " MsgArea ";
  if (layout.settings.numbered) {
    // The longest 32-bit number, -2147483648, takes 11 characters, so to_chars cannot run out of
    // room here and its error code is not looked at.
    char digits[16];
    char* digits_end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(std::string_view(digits, static_cast<std::size_t>(digits_end - digits)));
  } else {
    text += name.written_tag;
  }
  std::size_t area_end = text.size();
  text += layout.after_name;
  // after_name ends with the padded Desc keyword, so 17 characters back from the value is the
  // start of its line. Tag and Path find their starts the same way.
  std::size_t desc_start = text.size() - kKeyword;
  bool desc_cut = append_desc_value(layout.settings, name, entry, text);
  std::size_t desc_end = text.size();
  text += layout.after_desc;
  std::size_t tag_start = text.size() - kKeyword;
  text += name.written_tag;
  std::size_t tag_end = text.size();
  text += layout.after_tag;
  std::size_t path_start = text.size() - kKeyword;
  text += base;
  std::size_t path_end = text.size();
  text += layout.after_path;

  // The views are made only after the last append, since one taken earlier could be left dangling
  // if the buffer grew. They serve the caller only until text changes again.
  std::string_view written = text.view();
  lines = {written.substr(area_start, area_end - area_start),
           written.substr(desc_start, desc_end - desc_start),
           written.substr(tag_start, tag_end - tag_start),
           written.substr(path_start, path_end - path_start), desc_cut};
}

// The first callback decides whether an area goes in; the second appends its block and checks it
// at once, while the views in lines still point at the text just written. name and lines are
// reused from area to area, so nothing may keep them past one call.
StageProblem MsgareaFormat::run(const Settings&, StageJob& job) {
  PerList<MsgareaLayout> layouts(job);
  ShortName name;
  MsgareaLines lines;
  // base_path may return a view of this string, so it has to live outside the callback's
  // expression and stay unchanged until the block is written.
  std::string default_base;
  StageProblem problem = run_stage(
      job,
      [&](const AreaEntry& entry) {
        if (control_file_takes(settings_of(job, entry), entry.tag)) return true;
        leave_out_area(entry);
        return false;
      },
      [&](const AreaEntry& entry, std::optional<std::string_view> base, TextBuffer& text) {
        const MsgareaLayout& layout = layouts.of(entry);
        // A number is drawn only for a numbered list. Named blocks pass 0, which msgarea_entry
        // does not look at.
        std::int32_t number = layout.settings.numbered ? job.plan.numbers.next(entry) : 0;
        short_name_of(entry, name);
        msgarea_entry(layout, entry, name,
                      base_path(base, layout.settings.SQPATH, name.tag8, default_base), number,
                      text, lines);
        check_area(entry, name, lines, layout);
      });
  // The ORIGIN warnings are gathered only when the stage had no problem, so a failed run adds
  // none.
  if (problem == StageProblem::kNone) check_stage(job.lists);
  return problem;
}

// Makes the value as run would, its cut included, and then reduces it to what the area compiler
// reads: "Chat ; local" comes back as "Chat". The cut is not counted here. The result depends on
// scratch_, so it must be used before the next call that refills that buffer.
std::string_view MsgareaFormat::description_written(const Settings& settings,
                                                    const AreaEntry& entry, std::string_view) {
  ShortName name;
  derive_tag8(entry.tag, name);
  scratch_.clear();
  append_desc_value(settings, name, entry, scratch_);
  return msgarea_value_text(scratch_.view());
}

// Makes the bytes that replace the value in an existing Desc line. The rest of that line stays, so
// the room depends on what surrounds the value and not on the fixed 102 characters of a new block.
// On false only `why` is set, and `bytes` keeps what it held.
bool MsgareaFormat::field_written(const Settings& settings, const AreaEntry& entry,
                                  std::string_view, const DescriptionField& field, std::string& bytes,
                                  std::string& why) {
  ShortName name;
  derive_tag8(entry.tag, name);
  // An empty value takes a blank after its keyword, and one before a
  // comment that follows.
  bool empty = field.size == 0;
  bool comment_follows = empty && field.in_line < field.line.size();
  // What the line holds besides the value, added blanks included. A line of 40 characters with a
  // value of 10 gives 30 and leaves room for 89; an empty value before a comment in a line of 30
  // gives 30 + 1 + 1 = 32 and leaves 87.
  std::size_t others = field.line.size() - field.size + (empty ? 1 : 0) + (comment_follows ? 1 : 0);
  // At 119 not one character of a value would fit, so the line is refused instead of getting an
  // empty value.
  if (others >= kMaxControlLine) {
    why = "its Desc line is as long as the area compiler reads without its value";
    return false;
  }
  scratch_.clear();
  desc_text(settings, name.written_tag, entry, scratch_);
  std::string_view value = scratch_.view();
  bool cut = others + value.size() > kMaxControlLine;
  if (cut) value = value.substr(0, kMaxControlLine - others);
  bytes.clear();
  if (empty) bytes += ' ';
  bytes += value;
  if (comment_follows) bytes += ' ';
  // `cut` is tested first because add() counts. The counter is the one check_area uses, so cuts
  // from both ways of writing add up.
  if (cut && desc_cuts_.add()) desc_cuts_.first = shown(name.written_tag) + at_line(entry.line);
  // This looks at the value after the cut, so a ";" that was cut away does not count. The line
  // fits by now, hence the false for its length.
  if (has_comment_character(value)) check_line("Desc", false, true, entry, name.written_tag);
  return true;
}

namespace {

// Why the area compiler would drop an Origin value; empty when it takes it.
std::string bad_origin(const std::string& origin) {
  // Only the answer matters here, not the text. "My BBS" fails at its first word, and the advice
  // then shows ". . My BBS". An empty ORIGIN fails too, which callers have to allow for.
  std::string_view text;
  if (origin_text_after_addresses(origin, text)) return {};
  return "ORIGIN " + shown(origin) +
         " does not begin with two addresses, each \".\" or a network address: the area "
         "compiler warns about every block and drops the origin; write it as " +
         shown(". . " + origin);
}

}  // namespace

void MsgareaFormat::check_settings(SettingsWarnings& out, const std::string& config,
                                   const Settings& settings, const SettingsNotes& notes) const {
  // The stage tells of these in a plain run, once it has written.
  if (settings.MSGCTL.empty()) return;
  // An ORIGIN left empty, as it is unless set, is no mistake of the sysop's:
  // the stage warns of it.
  std::string why = bad_origin(settings.ORIGIN);
  if (!settings.ORIGIN.empty() && !why.empty())
    out.add(config, why, notes.line_of("ORIGIN"), ForUpdate::kStopsOnly);
  // Built only for its flags, which measure whole lines: a DEFACS of 103 characters makes 17 + 103
  // = 120 and is told, one of 102 is not.
  MsgareaLayout layout(settings);
  for (const auto& [keyword, long_line] : {std::pair{"DEFACS", layout.long_acs_line},
                                           std::pair{"DEFSTYLE", layout.long_style_line},
                                           std::pair{"ORIGIN", layout.long_origin_line}})
    if (long_line)
      out.add(config, std::string(keyword) + " makes a MsgArea.Ctl line of 120 characters or "
                          "more, which the area compiler reads in pieces",
              notes.line_of(keyword), ForUpdate::kStopsOnly);
  if (layout.origin_commented)
    out.add(config, "ORIGIN " + shown(settings.ORIGIN) + " holds \";\" or \"%\", where the "
                        "area compiler drops the rest as a comment",
            notes.line_of("ORIGIN"), ForUpdate::kStopsOnly);
}

// Empty ORIGIN values are included here, since check_settings passes over them.
void MsgareaFormat::check_stage(const BoneLists& lists) {
  several_settings_ = lists.size() > 1;
  for (std::size_t at = 0; at < lists.size(); ++at)
    if (std::string why = bad_origin(lists[at].settings->ORIGIN); !why.empty())
      bad_origins_.add(lists[at].config, why);
}

// A line that is both too long and commented goes into both counts. Each flag stands before add()
// so that only a real finding is counted, and the example text is built only when add() returns
// true.
void MsgareaFormat::count_line(const char* keyword, bool long_line, bool commented,
                               const AreaEntry& entry, std::string_view area_name) {
  if (long_line && long_lines_.add())
    long_lines_.first = std::string(keyword) + " line of " + shown(area_name) + at_line(entry.line);
  if (commented && comment_characters_.add())
    comment_characters_.first = std::string(keyword) + " of " + shown(area_name) +
                                at_line(entry.line);
}

void MsgareaFormat::check_area(const AreaEntry& entry, const ShortName& name,
                               const MsgareaLines& lines, const MsgareaLayout& layout) {
  // The cut has to be reported by its flag: the shortened line no longer shows it to the length
  // check below.
  if (lines.desc_cut && desc_cuts_.add())
    desc_cuts_.first = shown(name.written_tag) + at_line(entry.line);
  std::string_view area_name = name.written_tag;
  // A numbered block does not carry the tag as its name, so neither limit concerns it. add() comes
  // last because it counts: only a name such as NET.MAIL, or one of 65 characters, may reach it.
  if (!layout.settings.numbered &&
      (area_name.find('.') != std::string::npos || area_name.size() > kMaxAreaName) &&
      bad_area_names_.add())
    bad_area_names_.first = shown(area_name) + at_line(entry.line);

  // In the order of the block's lines; only the Desc and Origin values
  // treat ";" and "%" as comments.
  auto long_line = [](std::string_view line) { return line.size() > kMaxControlLine; };
  check_line("MsgArea", long_line(lines.area), false, entry, area_name);
  check_line("ACS", layout.long_acs_line, false, entry, area_name);
  // The Desc line begins with its 17 characters of indent and keyword even when the value is
  // empty, so the substr stays in range.
  check_line("Desc", long_line(lines.desc),
             has_comment_character(lines.desc.substr(kControlValueColumn)), entry, area_name);
  check_line("Style", layout.long_style_line, false, entry, area_name);
  check_line("Tag", long_line(lines.tag), false, entry, area_name);
  check_line("Path", long_line(lines.path), false, entry, area_name);
  check_line("Origin", layout.long_origin_line, layout.origin_commented, entry, area_name);
}

// Prints one part for each call; the last branch serves every part but the two named before it.
void MsgareaFormat::report(std::FILE* out, ReportPart part) const {
  if (part == ReportPart::kBeforeShortNames) {
    left_out_.print(out,
                    "areas left out of MsgArea.Ctl because their Tag or MsgArea line would have "
                    "120 characters or more, which the area compiler reads in pieces");
    desc_cuts_.print(out,
                     "Desc values cut so that their line has 119 characters, the most the area "
                     "compiler reads as one line");
  } else if (part == ReportPart::kAfterShortNames) {
    bad_area_names_.print(out, kBadAreaNames, kMansNumber);
    long_lines_.print(out, kLongLines);
    comment_characters_.print(out,
                              "Desc or Origin values with \";\" or \"%\", where the area "
                              "compiler drops the rest as a comment");
  } else {
    bad_origins_.print(out, several_settings_);
  }
}

// Only these two counts are passed on as mistakes; the others are told by report alone.
void MsgareaFormat::add_mistakes(Mistakes& mistakes) const {
  mistakes.add(bad_area_names_, kBadAreaNames, kMansNumber);
  mistakes.add(long_lines_, kLongLines);
}
