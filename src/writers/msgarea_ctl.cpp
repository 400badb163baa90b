/*
 * Writes one MsgArea block per area by joining text prepared from the settings with the values of
 * the area. msgarea_ctl builds the layout once, then run_stage asks one callback whether the file
 * takes an area and has the other write its block. The number, the short name and the line views
 * live outside the callbacks, so that numbering runs on from block to block. The warnings get the
 * lines of each block right after it is written.
 */
#include "writers/msgarea_ctl.h"

#include <charconv>

#include "settings/problem.h"
#include "writers/base_path.h"
#include "writers/reader_limits.h"

namespace {

// After 2147483647 comes -2147483648.
std::int32_t next_number(std::int32_t number) {
  // Unsigned arithmetic wraps where signed would overflow; the conversion
  // back is modular.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(number) + 1u);
}

// The keyword lines start with nine spaces and the keyword padded to eight
// characters, so that every value starts in column 18.
std::string keyword_start(std::string_view keyword) {
  std::string start(9, ' ');
  start += keyword;
  // "ACS" makes 12 characters with the indent and gets five more spaces. The 17 must equal
  // kControlValueColumn, from which msgarea_entry finds where a line starts; a keyword over eight
  // characters would be cut.
  start.resize(17, ' ');
  return start;
}

}  // namespace

// Members are initialised in the order the struct declares them, so the three shared lines must
// stay declared before the texts built from them. The settings are kept by reference and must
// outlive the layout.
MsgareaLayout::MsgareaLayout(const Settings& settings)
    : settings(settings),
      acs_line(keyword_start("ACS") + settings.DEFACS),
      style_line(keyword_start("Style") + settings.DEFSTYLE),
      origin_line(keyword_start("Origin") + settings.ORIGIN),
      after_name("\r\n" + acs_line + "\r\n" + keyword_start("Desc")),
      after_desc("\r\n" + style_line + "\r\n" + keyword_start("Tag")),
      after_tag("\r\n" + keyword_start("Path")),
      after_path("\r\n" + origin_line + "\r\n End MsgArea\r\n\r\n") {}

// With DESCPREF "P", DESCMID "-", tag "T" and description "Chat", desc 3 gives "P T - Chat" and
// desc 1 gives "P Chat". A desc outside 1 to 3 adds nothing after the prefix.
void desc_text(const Settings& settings, std::string_view written_tag,
               const AreaEntry& entry, TextBuffer& text) {
  if (!settings.DESCPREF.empty()) {
    text += settings.DESCPREF;
    text += ' ';
  }
  switch (settings.desc) {
    case 1:
      text += entry.description;
      break;
    case 2:
      text += written_tag;
      break;
    case 3:
      text += written_tag;
      if (!settings.DESCMID.empty()) {
        text += ' ';
        text += settings.DESCMID;
        text += ' ';
      }
      text += entry.description;
      break;
    default:
      break;
  }
}

void msgarea_entry(const MsgareaLayout& layout, const AreaEntry& entry,
                   const ShortName& name, std::string_view base, std::int32_t& number,
                   TextBuffer& text, MsgareaLines& lines) {
  constexpr std::size_t kKeyword = kControlValueColumn;  // the indent and keyword
  // `text` may already hold other blocks, so places are kept as offsets from its start.
  std::size_t area_start = text.size();
  text += " MsgArea ";
  if (layout.settings.mans == 0) {
    char digits[16];
    // The longest 32-bit number takes 11 characters, so to_chars has room enough.
    char* digits_end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(std::string_view(digits, static_cast<std::size_t>(digits_end - digits)));
    number = next_number(number);
  } else {
    text += name.written_tag;
  }
  std::size_t area_end = text.size();
  text += layout.after_name;
  // The text just added ends with the indent and keyword, so going back 17 bytes gives the start
  // of the Desc line.
  std::size_t desc_start = text.size() - kKeyword;
  desc_text(layout.settings, name.written_tag, entry, text);
  // The area compiler would read the rest of a longer line as a statement
  // of the block, one that the list could choose.
  bool desc_cut = text.size() - desc_start > kMaxControlLine;
  // The limit counts from the start of the line, which leaves 102 bytes for the value. The cut
  // comes before the next text is added, so the line keeps its CR LF.
  if (desc_cut) text.cut_to(desc_start + kMaxControlLine);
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

  // The views are taken only after the last append and point into `text`, so they must be used
  // before it changes again.
  std::string_view written = text.view();
  lines = {written.substr(area_start, area_end - area_start),
           written.substr(desc_start, desc_end - desc_start),
           written.substr(tag_start, tag_end - tag_start),
           written.substr(path_start, path_end - path_start), desc_cut};
}

int msgarea_ctl(const Settings& settings, Warnings& warnings, const StageMode& mode) {
  std::int32_t number = mode.plan != nullptr ? mode.plan->first_number : settings.num1;
  MsgareaLayout layout(settings);
  // These lines are the same in every block, so they are checked once, before the first.
  warnings.check_msgarea_shared_lines({layout.acs_line, layout.style_line, layout.origin_line});
  ShortName name;
  MsgareaLines lines;
  std::string default_base;
  int problem = run_stage(
      {settings.BONE, settings.MSGCTL, kMsgareaFile, mode},
      [&](const AreaEntry& entry) {
        if (control_file_takes(settings, entry.tag)) return true;
        warnings.leave_out_msgarea_area(entry);
        return false;
      },
      [&](const AreaEntry& entry, std::optional<std::string_view> base, TextBuffer& text) {
        // Must come first: the path and the block below both use the names it derives from the
        // tag.
        derive_tag8(entry.tag, name);
        msgarea_entry(layout, entry, name,
                      base_path(base, settings.SQPATH, name.tag8, default_base), number, text,
                      lines);
        warnings.check_msgarea_area(entry, name, lines);
      });
  if (problem == kNoProblem) warnings.check_msgarea_stage();
  return problem;
}
