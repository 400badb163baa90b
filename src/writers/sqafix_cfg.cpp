/*
 * Turns area entries into EchoArea lines for SqaFix, holding a line to kMaxSqafixLine by
 * shortening its description alone. sqafix_cfg gives run_stage the file paths and two callbacks,
 * one that refuses entries and one that writes them. What sqafix_entry returns goes straight to
 * the warnings, which check the stage as a whole once it has ended without a problem.
 */
#include "writers/sqafix_cfg.h"

#include <algorithm>

#include "settings/problem.h"
#include "writers/columns.h"
#include "writers/reader_limits.h"

SqafixFit sqafix_entry(const Settings& settings, const AreaEntry& entry,
                       TextBuffer& text) {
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
  // What follows the description is counted before the cut: the closing quote, then two spaces and
  // the flags, so FLAGS "+r" gives 1 + 2 + 2 = 5. The line end is not counted.
  std::size_t tail = 1 + (settings.FLAGS.empty() ? 0 : 2 + settings.FLAGS.size());
  std::size_t without_description = description_start - start + tail;
  SqafixFit fit;
  fit.too_long = without_description > kMaxSqafixLine;
  std::string_view description = entry.description;
  // Testing too_long first keeps the unsigned subtraction below from wrapping around.
  if (!fit.too_long && without_description + description.size() > kMaxSqafixLine) {
    description = description.substr(0, kMaxSqafixLine - without_description);
    fit.description_cut = true;
  }
  text += description;
  if (description.find('"') != std::string_view::npos)
    std::replace(text.data() + description_start, text.data() + text.size(), '"', '\'');
  text += '"';
  if (!settings.FLAGS.empty()) {
    text += "  ";
    text += settings.FLAGS;
  }
  end_line(text);
  return fit;
}

int sqafix_cfg(const Settings& settings, Warnings& warnings, const StageMode& mode) {
  int problem = run_stage({settings.BONE, settings.SQACFG, kSqafixFile, mode},
                          [&](const AreaEntry& entry) {
                            if (tosser_takes(entry.tag)) return true;
                            warnings.leave_out_sqafix_area(entry);
                            return false;
                          },
                          [&](const AreaEntry& entry, std::optional<std::string_view>,
                              TextBuffer& text) {
                            warnings.check_sqafix_area(entry, sqafix_entry(settings, entry, text));
                          });
  if (problem == kNoProblem) warnings.check_sqafix_stage();
  return problem;
}
