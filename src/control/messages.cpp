/*
 * Turns the outcome of a run into the text its user reads: errors, warnings and the account of an
 * update that changed its files together or not at all. Some functions build a string and leave
 * the printing to the caller, while the report functions take a stream and stay silent when there
 * is nothing to tell. Lists of names go through one joiner, which also escapes them, so callers
 * hand it raw names.
 */
#include "control/messages.h"

#include <algorithm>

#include "checks/message_streams.h"
#include "checks/warning_text.h"

void print(std::FILE* console, const std::string& text) { write_message(console, text); }

void print_console_error(std::FILE* console, const std::string& text) {
  print(console, "\nERROR!\n" + text);
}

// The result brings its own ERROR! heading and no final line break, so passing it to
// print_console_error would print the heading twice.
std::string read_failure(const std::string& kind, const std::string& path, ReadProblem problem) {
  if (problem == ReadProblem::kCannotRead)
    return "\nERROR!\nCould not read " + kind + "\n\"" + path + "\"!";
  std::string text = "\nERROR!\nCould not open " + kind + "\n\"" + path + "\" for reading!";
  if (problem == ReadProblem::kUtf16 || problem == ReadProblem::kUtf32)
    text += std::string("\nThe file is ") + (problem == ReadProblem::kUtf16 ? "UTF-16" : "UTF-32") +
            " text: save it as plain 8-bit text.";
  return text;
}

std::string names_of(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t at = 0; at < names.size(); ++at) {
    // The last name gets " and ", those between get commas: three names read "A, B and C", two
    // read "A and B".
    if (at > 0) text += at + 1 == names.size() ? " and " : ", ";
    text += escaped(names[at]);
  }
  return text;
}

void report_left_beside(std::FILE* out, const FileReplacement& output) {
  std::vector<std::string> left = output.left_beside();
  if (left.empty()) return;
  std::vector<std::string> quoted;
  for (const std::string& path : left) quoted.push_back(shown(path, path.size()));
  print_warning(out, "a run that did not finish left " + names_of(quoted) +
                         " (unless a run now holds " + (left.size() > 1 ? "them" : "it") +
                         "); the next run removes " + (left.size() > 1 ? "them" : "it"));
}

void report_full_blocks(std::FILE* out, const AreaPlan& plan, const BoneLists& lists) {
  for (std::size_t list = 0; list < plan.full_blocks.size(); ++list) {
    const AreaPlan::FullBlock& full = plan.full_blocks[list];
    // Entries run parallel to the lists, by the same index; a count of zero means no new area had
    // to be numbered outside that list's block.
    if (full.areas == 0) continue;
    print_warning(out, escaped(lists.name(list)) + ": its block " + std::to_string(full.first) +
                           " to " + std::to_string(full.last) + " is full; " +
                           count_of(full.areas, "new area") + " numbered from " +
                           std::to_string(full.numbered_from));
  }
}

void report_in_step(std::FILE* out, const InStep& step) {
  // Another run's file, or another program's, is no failure: the next run
  // may well get it.
  auto held = [](const std::vector<std::string>& names, const char* by) {
    return names_of(names) + (names.size() > 1 ? " are" : " is") + by;
  };
  std::vector<std::string> causes;
  if (!step.failed.empty()) causes.push_back(names_of(step.failed) + " failed");
  if (!step.busy.empty())
    causes.push_back(held(step.busy, " held by another run of talverin (try again later)"));
  if (!step.open_elsewhere.empty())
    causes.push_back(held(step.open_elsewhere, " open in another program"));
  std::string why;
  // Joined as in names_of, but without escaping, since the names within each cause are escaped
  // already.
  for (std::size_t at = 0; at < causes.size(); ++at)
    why += (at == 0 ? "" : at + 1 == causes.size() ? " and " : ", ") + causes[at];
  if (!why.empty())
    print_wrapped(out, "no file was changed: " + why + ", and an update changes its files together");
  if (step.failed_in_place.empty()) return;
  std::vector<std::string> put_back;
  for (const std::string& path : step.in_place) {
    // A file that was put in place counts as put back unless not_put_back holds its path.
    bool stayed = std::any_of(step.not_put_back.begin(), step.not_put_back.end(),
                              [&](const auto& kept) { return kept.first == path; });
    if (!stayed) put_back.push_back(path);
  }
  std::string text = escaped(step.failed_in_place) + " could not be put in place";
  bool several = put_back.size() > 1;
  // Built even when put_back is empty, and then lacks its names, so each use below tests put_back
  // first.
  std::string were_put_back = names_of(put_back) + ", put in place before it, " +
                              (several ? "were put back as they were" : "was put back as it was");
  // "No file was changed" holds only when every file was restored; otherwise the text opens with
  // the failed file, and the loop below names each one that kept its new entries.
  if (step.not_put_back.empty())
    text = "no file was changed: " + text + (put_back.empty() ? "" : ", and " + were_put_back);
  else if (!put_back.empty())
    text += "; " + were_put_back;
  print_wrapped(out, text);
  for (const auto& [path, why] : step.not_put_back)
    print_wrapped(out, escaped(path) + " holds the new entries: it could not be put back. " + why);
}
