/*
 * Builds the EchoArea lines of a Squish file and notes values with words longer than Squish reads.
 * For each area a run derives the short name, makes the base path from it, checks the path's
 * length and then appends the line. Nothing is shortened on the way: a long path is written whole
 * and counted, for report and add_mistakes to tell of afterwards.
 */
#include "formats/squish/squish_cfg.h"

#include "checks/warning_text.h"
#include "formats/shared/base_path.h"
#include "formats/shared/columns.h"

namespace {

const char kLongBasePaths[] =
    "message base paths of 64 characters or more in the Squish file, more than Squish reads "
    "of a word";
const char kUseShorterSqpath[] = "; use a shorter SQPATH";

}  // namespace

// Columns count from where this line starts in `text`. A field that reaches the next column still
// gets one space: a tag of 23 characters ends at 9 + 23 = 32, so its path starts at 33.
void squish_entry(const Settings& settings, std::string_view written_tag,
                  std::string_view base, TextBuffer& text) {
  std::size_t start = text.size();
  text += "EchoArea ";
  text += written_tag;
  pad_to_column(text, start, 32);
  text += base;
  pad_to_column(text, start, 56);
  text += settings.SQSTR;
  end_line(text);
}

StageProblem SquishFormat::run(const Settings&, StageJob& job) {
  ShortName name;
  std::string default_base;
  return run_stage(job, [](const AreaEntry& entry) { return tosser_takes(entry.tag); },
                   [&](const AreaEntry& entry, std::optional<std::string_view> base,
                       TextBuffer& text) {
                     const Settings& list = settings_of(job, entry);
                     // Must come before the two calls below that use the tag8 and written_tag it
                     // fills in; `name` is reused from area to area.
                     short_name_of(entry, name);
                     std::string_view path = base_path(base, list.SQPATH, name.tag8, default_base);
                     check_path(entry, path);
                     squish_entry(list, name.written_tag, path, text);
                   });
}

// Every path over the limit is counted, but the example text is built only when add() returns
// true.
void SquishFormat::check_path(const AreaEntry& entry, std::string_view base) {
  if (base.size() > kMaxTosserWord && long_base_paths_.add())
    long_base_paths_.first = shown(base) + " of " + shown(entry.tag) + at_line(entry.line);
}

namespace {

// The first word of `text` longer than the tosser reads, if any.
std::string_view long_tosser_word(std::string_view text) {
  // Each round drops the blanks and then one word. That word is never empty, as it starts at a
  // character that is no blank, so the loop ends. Text of blanks alone leaves by the break.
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

}  // namespace

// Names only the first word that is too long, so a second one shows up once the first is
// shortened.
void SquishFormat::check_settings(SettingsWarnings& out, const std::string& config,
                                  const Settings& settings, const SettingsNotes& notes) const {
  std::string_view long_word = long_tosser_word(settings.SQSTR);
  if (!long_word.empty())
    out.add(config, "SQSTR holds the word " + shown(long_word) +
                        " of 64 characters or more, more than Squish reads of a word",
            notes.line_of("SQSTR"), ForUpdate::kStops);
}

// Has something to say in one part of the report only.
void SquishFormat::report(std::FILE* out, ReportPart part) const {
  if (part != ReportPart::kBeforeShortNames) return;
  long_base_paths_.print(out, kLongBasePaths, kUseShorterSqpath);
}

void SquishFormat::add_mistakes(Mistakes& mistakes) const {
  mistakes.add(long_base_paths_, kLongBasePaths, kUseShorterSqpath);
}
