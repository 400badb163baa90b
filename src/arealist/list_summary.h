// The first reading of a run's lists, before any file is touched: one
// pass that gives every step before the stages what it needs to know of
// them. It numbers the lines of each list on from the one before, tells a
// list that holds file echo lines and no message area, finds which of the
// run's patterns and SKIP lines match an area, and the tags that may
// repeat an earlier one. A run that needs none of it but the first reads
// each list only up to its first message area.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arealist/area_choice.h"
#include "arealist/area_entry.h"
#include "arealist/bone_lists.h"
#include "arealist/repeated_tags.h"

// Places in the lists, every so many lines, from which the tag of a line
// is read back.
class LinePlaces {
 public:
  void add(const AreaEntry& entry);
  // The tag of the run's line `line` of `lists`; empty when the list no
  // longer holds an area there.
  std::string tag_of(const BoneLists& lists, std::uint64_t line) const;

 private:
  struct Place {
    std::uint64_t line;  // of the run
    std::uint64_t at;    // where its list holds it
  };
  std::vector<Place> places_;  // in the order of their lines
};

struct ListSummary {
  bool whole = false;  // the lists were read to their end
  ReadProblem problem = ReadProblem::kNone;
  std::string failed;  // the path of the list that failed
  std::string why;     // what the run says of it when it refused it
  // The first list that holds file echo lines and no message area.
  std::optional<std::size_t> file_echo_list;
  FileEchoLines file_echo_lines;
  // Whether each of the run's patterns, and of each list's SKIP lines,
  // matches an area of it.
  std::vector<bool> patterns_matched;
  std::vector<std::vector<bool>> skips_matched;
  // The tags of the areas the run takes that may repeat an earlier one.
  RepeatedTags repeats;
};

// Reads the lists, to their end or their first failure, and calls `each`,
// when given, with every area that its list's SKIP lines do not leave out,
// and whether `choice` takes it; with `find_repeats`, finds the repeats of
// the areas it takes. A run that asks for neither, of one list without
// SKIP lines and a choice without patterns, reads it up to its first
// message area alone.
using EachListedArea = std::function<void(const AreaEntry& entry, bool chosen)>;
void summarize_lists(BoneLists& lists, const AreaChoice& choice, bool find_repeats,
                     const EachListedArea* each, ListSummary& summary);

// The first tag of list `at` that `pattern`, a tag without "*" or "?", is
// one slip of the keys away from (see one_slip_apart), read from the
// list's start: the tag likely meant. Empty when there is none, or the
// list cannot be read.
std::string tag_near(const BoneLists& lists, std::size_t at, std::string_view pattern);
