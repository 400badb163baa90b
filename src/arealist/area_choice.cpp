/*
 * Matches tags against wildcard patterns and loads such patterns from a file. Lines of that file
 * go through split_area_line, the splitter of bone lines, so both kinds of file share one rule for
 * tags and comments.
 */
#include "arealist/area_choice.h"

#include "arealist/area_entry.h"
#include "ascii/letter_case.h"
#include "host/host_files.h"

namespace {

bool same_letter(char a, char b) { return to_upper(a) == to_upper(b); }

}  // namespace

bool tag_matches(std::string_view pattern, std::string_view tag) {
  // After a "*", a mismatch goes back to try it one character longer.
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_tag = 0;
  while (t < tag.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_tag = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || same_letter(pattern[p], tag[t]))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // Only the latest "*" is retried. "*AB" on "AAB" takes the first A, fails on the second, and
      // restarts after the star from there, which matches.
      p = star + 1;
      t = ++star_tag;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

ReadProblem read_area_patterns(const std::string& path, AreaChoice& choice) {
  std::FILE* file = open_for_reading(path);
  if (file == nullptr) return ReadProblem::kCannotOpen;
  TextReader reader(file);
  if (ReadProblem problem = problem_of(reader.encoding()); problem != ReadProblem::kNone)
    return problem;
  std::string_view line;
  // Lines passed over are counted too, so the origin names the line's place in the file.
  for (std::uint64_t number = 1; reader.next_line(line); ++number) {
    AreaEntry entry;
    if (split_area_line(line, entry)) choice.add(entry.tag, {path, number});
  }
  return reader.failed() ? ReadProblem::kCannotRead : ReadProblem::kNone;
}
