// The areas a run is limited to, chosen by tag: a leaf node links a few
// areas of a hub's list. Patterns compare without regard to the case of
// ASCII letters; "*" stands for any run of characters, "?" for any one, and
// every other character for itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dostext/text_file.h"

// Whether the tag matches the pattern, as above.
bool tag_matches(std::string_view pattern, std::string_view tag);

// Where a pattern comes from: a line of a file of patterns, or, with no
// file, the command line.
struct PatternOrigin {
  std::string file;
  std::uint64_t line = 0;
};

class AreaChoice {
 public:
  void add(std::string_view pattern, PatternOrigin origin = {}) {
    patterns_.emplace_back(pattern);
    origins_.push_back(std::move(origin));
  }
  const std::vector<std::string>& patterns() const { return patterns_; }
  const PatternOrigin& origin(std::size_t at) const { return origins_[at]; }

  // Whether some pattern matches the tag; with no pattern, every tag does.
  bool chooses(std::string_view tag) const {
    if (patterns_.empty()) return true;
    for (const std::string& pattern : patterns_)
      if (tag_matches(pattern, tag)) return true;
    return false;
  }

 private:
  std::vector<std::string> patterns_;
  std::vector<PatternOrigin> origins_;  // of each pattern
};

// Adds the patterns of a file, read as the bone file is (DOS text, a UTF-8
// byte order mark skipped, UTF-16 and UTF-32 refused): the first word of
// each line, so that lines copied from a bone file serve as well; blank
// lines and lines that begin with ";" are passed over. Returns the problem.
ReadProblem read_area_patterns(const std::string& path, AreaChoice& choice);
