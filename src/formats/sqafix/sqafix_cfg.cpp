/*
 * Builds the EchoArea lines of a SqaFix file, keeps them within the length SqaFix reads, and
 * gathers warnings about what did not fit. A run sends each area the tosser takes through
 * sqafix_entry and check_fit, then looks at the GROUP of each list. The counters filled on the way
 * are members, so report and add_mistakes have something to tell only after a run, a field_written
 * or a read_configured. An existing file takes another path: its areas and SquishCfg name are read
 * first, and field_written then fits a new description into a line that is already there.
 */
#include "formats/sqafix/sqafix_cfg.h"

#include <algorithm>

#include "ascii/letter_case.h"
#include "checks/warning_text.h"
#include "formats/shared/columns.h"
#include "host/host_files.h"

namespace {

// Shared by report and add_mistakes, so that both tell of the same lines in the same words.
const char kLongLines[] =
    "SqaFix lines longer than 8,189 characters without their description, which SqaFix "
    "refuses with the whole file";
const char kShortenGroupOrFlags[] = "; shorten GROUP or FLAGS";

}  // namespace

// The tag starts at column 9, GROUP at 32 and the opening quote at 40, counted from 0; a longer
// tag or GROUP pushes what follows to the right.
SqafixFit sqafix_entry(const Settings& settings, const AreaEntry& entry,
                       TextBuffer& text) {
  // `text` may already hold other lines, so columns and lengths count from here, not from its
  // beginning.
  std::size_t start = text.size();
  text += "EchoArea ";
  text += entry.tag;
  pad_to_column(text, start, 32);
  text += settings.GROUP;
  pad_to_column(text, start, 40);
  text += '"';
  // SqaFix ends the quoted field at the next double quote and knows no
  // escape, so an inner one is written as an apostrophe.
  std::size_t description_start = text.size();
  // What follows the description: the closing quote and, with FLAGS, two spaces and the flags.
  // FLAGS "-h" gives 1 + 2 + 2 = 5. It must match what is appended below, or the length limit is
  // missed.
  std::size_t tail = 1 + (settings.FLAGS.empty() ? 0 : 2 + settings.FLAGS.size());
  // With a short tag, a one-letter GROUP and no FLAGS this is 41 + 1 = 42, which leaves 8,147
  // characters for the description. The line end is not counted, as kMaxSqafixLine leaves it out
  // too.
  std::size_t without_description = description_start - start + tail;
  SqafixFit fit;
  fit.too_long = without_description > kMaxSqafixLine;
  std::string_view description = entry.description;
  // The test of too_long comes first because the subtraction below is unsigned and would wrap when
  // the rest alone is over the limit. A line of exactly 8,189 characters is not cut.
  if (!fit.too_long && without_description + description.size() > kMaxSqafixLine) {
    description = description.substr(0, kMaxSqafixLine - without_description);
    fit.description_cut = true;
  }
  text += description;
  // Done before the closing quote and FLAGS are appended, so that only quotes of the description
  // change. One character replaces one, so the lengths worked out above still hold.
  if (description.find('"') != std::string_view::npos)
    std::replace(text.data() + description_start, text.data() + text.size(), '"', '\'');
  // An offset into the whole of `text`, not into this line.
  fit.description_at = description_start;
  fit.description_size = description.size();
  text += '"';
  if (!settings.FLAGS.empty()) {
    text += "  ";
    text += settings.FLAGS;
  }
  end_line(text);
  return fit;
}

// The settings passed in go unused: each entry is written with those of its own list, which
// settings_of finds.
StageProblem SqafixFormat::run(const Settings&, StageJob& job) {
  StageProblem problem = run_stage(job, [](const AreaEntry& entry) { return tosser_takes(entry.tag); },
                          [&](const AreaEntry& entry, std::optional<std::string_view>,
                              TextBuffer& text) {
                            check_fit(entry, sqafix_entry(settings_of(job, entry), entry, text));
                          });
  // A bad GROUP is noted only when the stage ended without a problem.
  if (problem == StageProblem::kNone) check_stage(job.lists);
  return problem;
}

// Builds the whole line and returns only its description, so cutting and quote replacement are the
// same as in a run. The view points into scratch_ and holds until the next call, which clears it.
// The cut is not counted here.
std::string_view SqafixFormat::description_written(const Settings& settings,
                                                   const AreaEntry& entry, std::string_view) {
  scratch_.clear();
  SqafixFit fit = sqafix_entry(settings, entry, scratch_);
  return scratch_.view().substr(fit.description_at, fit.description_size);
}

// Puts a new description into a line as it was read, whose other bytes stay as they are, so the
// room is worked out from that line and not from the settings. On false, `why` is set and `bytes`
// is left alone.
bool SqafixFormat::field_written(const Settings&, const AreaEntry& entry, std::string_view,
                                 const DescriptionField& field, std::string& bytes, std::string& why) {
  // Everything but the old description, its quotes included: a line of 100 bytes with a
  // description of 30 has 70 others, which leaves 8,119 for the new one.
  std::size_t others = field.line.size() - field.size;
  if (others > kMaxSqafixLine) {
    why = "its line is longer than SqaFix reads even without its description";
    return false;
  }
  std::string_view description = entry.description;
  bool cut = others + description.size() > kMaxSqafixLine;
  // Cannot wrap, since a larger `others` has returned above.
  if (cut) description = description.substr(0, kMaxSqafixLine - others);
  bytes.assign(description);
  std::replace(bytes.begin(), bytes.end(), '"', '\'');
  cuts_.add_area(entry, cut);
  return true;
}

namespace {

// The last part of a path, after its last "/" or "\".
std::string_view file_part(std::string_view path) {
  // Both separators count, whatever the platform: "c:\fido/squish.cfg" gives "squish.cfg". A path
  // that ends in one gives an empty part.
  std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// Whether the SquishCfg value `named` may name the file `squish_cfg`. A
// name that is no file here, as a path of the DOS machine that runs SqaFix
// is not, is taken to name it when the two file names are alike but for
// case.
bool names_squish_cfg(const std::string& named, const std::string& squish_cfg, const Disk& disk) {
  if (named == squish_cfg || name_one_file(named, squish_cfg)) return true;
  // A name that does exist here and was not matched above is a different file, even when its last
  // part is the same. Only a missing one, such as "C:\FIDO\SQUISH.CFG" against "squish.cfg", is
  // judged by its last part.
  return !disk.exists(named) && same_letters(file_part(named), file_part(squish_cfg));
}

}  // namespace

// A SquishCfg that names another file does not make the reading fail; it only leaves a warning for
// report and add_mistakes. With several SquishCfg lines the last one counts, and with none there
// is nothing to compare.
bool SqafixFormat::read_configured(const Settings& settings, const Disk& disk, std::FILE* existing,
                                   AreaTable& table, int file, const DescriptionSink* descriptions) {
  std::string named;
  bool read = read_sqafix_areas(existing, table, file, descriptions, &named);
  // SqaFix takes an area only when the file its SquishCfg names has it in
  // an EchoArea line of its own.
  if (!settings.SQCFG.empty() && !named.empty() && !names_squish_cfg(named, settings.SQCFG, disk))
    other_squish_cfg_ = "the SqaFix file names SquishCfg " + shown(named) + ", not SQCFG " +
                        shown(settings.SQCFG) + ": SqaFix checks its areas against the "
                        "EchoArea lines of that file alone, and stops at start-up on the "
                        "first new area it does not find there";
  return read;
}

// At most one of the two flags is set, as sqafix_entry cuts no description when the line is too
// long without it.
void SqafixFormat::check_fit(const AreaEntry& entry, const SqafixFit& fit) {
  cuts_.add_area(entry, fit.description_cut);
  long_lines_.add_area(entry, fit.too_long);
}

namespace {

// The size is tested before the first character is read, so an empty GROUP is simply invalid, as
// are "a" and "AB".
bool valid_group(const std::string& group) {
  return group.size() == 1 && group[0] >= 'A' && group[0] <= 'Z';
}

std::string bad_group(const std::string& group) {
  return "GROUP " + shown(group) + " is not a single letter A to Z, which SqaFix rejects";
}

}  // namespace

// Without SQACFG there is no SqaFix file to write, so GROUP may then hold anything.
void SqafixFormat::check_settings(SettingsWarnings& out, const std::string& config,
                                  const Settings& settings, const SettingsNotes& notes) const {
  // The stage tells of it in a plain run, once it has written.
  if (!settings.SQACFG.empty() && !valid_group(settings.GROUP))
    out.add(config, bad_group(settings.GROUP), notes.line_of("GROUP"), ForUpdate::kStopsOnly);
}

void SqafixFormat::check_stage(const BoneLists& lists) {
  // Set by the number of lists, not of bad groups: two lists with GROUP "A" and "ab" set it and
  // add one warning.
  several_settings_ = lists.size() > 1;
  for (std::size_t at = 0; at < lists.size(); ++at) {
    const std::string& group = lists[at].settings->GROUP;
    if (!valid_group(group)) bad_groups_.add(lists[at].config, bad_group(group));
  }
}

// Called once for each part of the report; parts other than these two print nothing here.
void SqafixFormat::report(std::FILE* out, ReportPart part) const {
  if (part == ReportPart::kBeforeShortNames) {
    cuts_.print(out,
                "SqaFix descriptions cut so that their line has 8,189 characters, the most "
                "SqaFix reads");
    long_lines_.print(out, kLongLines, kShortenGroupOrFlags);
  } else if (part == ReportPart::kAfterShortNames) {
    bad_groups_.print(out, several_settings_);
    if (!other_squish_cfg_.empty()) print_warning(out, other_squish_cfg_);
  }
}

// Cut descriptions and bad groups are not passed on here; they appear only in report.
void SqafixFormat::add_mistakes(Mistakes& mistakes) const {
  mistakes.add(long_lines_, kLongLines, kShortenGroupOrFlags);
  if (!other_squish_cfg_.empty()) mistakes.add("", other_squish_cfg_);
}
