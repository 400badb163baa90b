/*
 * Reads the run's lists in one pass, and later finds the tag of a line or a tag close to a
 * mistyped one. summarize_lists takes the lists in order, because the line numbers of each go on
 * from the one before; tag_of needs those numbers to find the list and the line in it. An area
 * meets its list's SKIP lines first, and one they leave out reaches neither the patterns, the
 * repeats nor the callback. The first failure ends the pass.
 */
#include "arealist/list_summary.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "ascii/near_words.h"

namespace {

// A place is kept every so many lines: reading a tag back reads at most
// this many lines.
constexpr std::uint64_t kLinesBetweenPlaces = 1024;

}  // namespace

void LinePlaces::add(const AreaEntry& entry) {
  if (entry.text_at == kNowhere) return;
  if (!places_.empty() && entry.line < places_.back().line + kLinesBetweenPlaces) return;
  places_.push_back({entry.line, entry.text_at});
}

std::string LinePlaces::tag_of(const BoneLists& lists, std::uint64_t line) const {
  std::size_t list = lists.list_of_line(line);
  // The last place at or before the line, in its list; else the list's start.
  std::uint64_t first = lists[list].lines_before + 1;
  Place from{first, 0};
  auto after = std::upper_bound(places_.begin(), places_.end(), line,
                                [](std::uint64_t line, const Place& place) { return line < place.line; });
  // The place before the first one past the line is the nearest. It may belong to an earlier list,
  // where its offset would mean nothing for this file; reading then starts at offset 0 of the
  // line's own list.
  if (after != places_.begin() && std::prev(after)->line >= first) from = *std::prev(after);
  ReadProblem problem = ReadProblem::kNone;
  std::FILE* text = lists.text_of(list, problem);
  if (text == nullptr || from.at > static_cast<std::uint64_t>(LONG_MAX) ||
      std::fseek(text, static_cast<long>(from.at), SEEK_SET) != 0)
    return {};
  TextReader reader(text, false);
  std::string_view found;
  for (std::uint64_t at = from.line; at <= line; ++at)
    if (!reader.next_line(found)) return {};
  AreaEntry entry;
  if (!split_area_line(found, entry)) return {};
  return std::string(entry.tag);
}

void summarize_lists(BoneLists& lists, const AreaChoice& choice, bool find_repeats,
                     const EachListedArea* each, ListSummary& summary) {
  const std::vector<std::string>& patterns = choice.patterns();
  summary.whole = find_repeats || each != nullptr || lists.size() > 1 || !patterns.empty() ||
                  (lists.size() == 1 && !lists[0].settings->SKIP.empty());
  summary.patterns_matched.assign(patterns.size(), false);
  summary.skips_matched.resize(lists.size());
  std::uint64_t lines_before = 0;
  for (std::size_t at = 0; at < lists.size(); ++at) {
    const BoneList& list = lists[at];
    const std::vector<std::string>& skip = list.settings->SKIP;
    std::vector<bool>& skipped_by = summary.skips_matched[at];
    skipped_by.assign(skip.size(), false);
    lists.set_lines_before(at, lines_before);
    auto fail = [&](ReadProblem problem) {
      summary.problem = problem;
      summary.failed = list.path;
      summary.why = lists.why_refused(at);
    };
    std::FILE* text = lists.text_of(at, summary.problem);
    if (text == nullptr) return fail(summary.problem);
    BoneReader bone(text, nullptr, false);
    if (ReadProblem problem = problem_of(bone.encoding()); problem != ReadProblem::kNone)
      return fail(problem);
    std::uint64_t areas = 0;
    AreaEntry entry;
    while (bone.read_area_entry(entry)) {
      entry.line += lines_before;
      entry.list = static_cast<std::uint32_t>(at);
      ++areas;
      if (!summary.whole) break;
      bool skipped = false;
      // Does not stop at the first match, so that every SKIP line that matches the tag is marked.
      for (std::size_t pattern = 0; pattern < skip.size(); ++pattern) {
        if (!tag_matches(skip[pattern], entry.tag)) continue;
        skipped = true;
        skipped_by[pattern] = true;
      }
      if (skipped) continue;
      for (std::size_t pattern = 0; pattern < patterns.size(); ++pattern)
        if (!summary.patterns_matched[pattern] && tag_matches(patterns[pattern], entry.tag))
          summary.patterns_matched[pattern] = true;
      bool chosen = choice.chooses(entry.tag);
      if (chosen && find_repeats) summary.repeats.add(entry);
      if (each != nullptr) (*each)(entry, chosen);
    }
    if (bone.failed()) return fail(ReadProblem::kCannotRead);
    const FileEchoLines& passed = bone.file_echo_lines();
    FileEchoLines& found = summary.file_echo_lines;
    if (passed.count > 0 && found.count == 0) {
      found.first_line = lines_before + passed.first_line;
      found.first_tag = passed.first_tag;
    }
    found.count += passed.count;
    // The count of areas includes skipped ones, so a list whose SKIP lines leave out all its areas
    // is not taken for one of file echoes.
    if (passed.count > 0 && areas == 0 && !summary.file_echo_list) summary.file_echo_list = at;
    // After an early break this count is short, but then there is no further list to number.
    lines_before += bone.lines_read();
  }
  summary.file_echo_lines.filled = summary.whole;
  summary.repeats.finish();
}

std::string tag_near(const BoneLists& lists, std::size_t at, std::string_view pattern) {
  if (pattern.find_first_of("*?") != std::string_view::npos) return {};
  ReadProblem problem;
  std::FILE* text = lists.text_of(at, problem);
  if (text == nullptr) return {};
  BoneReader bone(text, nullptr, false);
  AreaEntry entry;
  while (bone.read_area_entry(entry))
    if (one_slip_apart(pattern, entry.tag)) return std::string(entry.tag);
  return {};
}
