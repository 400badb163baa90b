// What an update tells for the whole run, once, on standard error: the new
// areas of each list by their tags, with the files they go to where that
// is not every file of the run; each area that no list of the run lists
// any longer, with the files that hold it; and each description that the
// list has changed, with its files. Each names its first 100, and every
// one in a dry run, and counts the rest, so that a first run on a big
// list stays readable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "arealist/bone_lists.h"
#include "plan/description_changes.h"

struct UpdateReport {
  static constexpr std::size_t kMostNamed = 100;

  // An area named, and the files of the run that it leaves out, by bit.
  struct Named {
    std::string tag;
    std::uint8_t left_out = 0;  // new areas: the files whose reader cannot take it
    std::uint8_t in_files = 0;  // new areas: the files that have it; dropped: that hold it
  };
  struct Names {
    std::uint64_t count = 0;
    std::vector<Named> named;
  };
  // A description that differs, with the files it differs in.
  struct Description {
    DescriptionChange change;
    std::uint8_t files = 0;
  };

  // The run's patterns that choose no listed area, as the plan gets them:
  // it marks each that an area the files hold matches, which it then names
  // as no longer listed, as a leaf node's chosen area that the list has
  // dropped is.
  struct UnmatchedPattern {
    std::string pattern;
    bool held = false;
  };
  std::vector<UnmatchedPattern> unmatched;

  bool name_every = false;          // a dry run names every one
  std::vector<Names> new_areas;     // by list
  Names dropped;
  std::uint64_t descriptions = 0;   // the areas whose description differs
  std::vector<Description> described;
  // With --descriptions: whether the files took the lists' texts (or, in
  // a dry run, would), the areas whose text a file took, and the entries
  // of a file that did not take it.
  enum class Taking { kNo, kTaken, kWouldBe };
  Taking taking = Taking::kNo;
  std::uint64_t taken = 0;
  std::uint64_t not_taken = 0;

  // Whether the next of `names` is named or only counted.
  bool names_next(const Names& names) const {
    return name_every || names.named.size() < kMostNamed;
  }
};

// Adds the description changes of each file, `changes[i]` of output file
// i, to the report: one change that several files share is named once.
// `differing` counts the areas whose description differs in any file.
void add_descriptions(UpdateReport& report, const std::vector<DescriptionChanges>& changes,
                      std::uint64_t differing, std::uint64_t taken);

// Prints the report. `files[i]` names output file i as the settings name
// it; `run_files` has a bit for each file the run writes.
void print_update_report(std::FILE* out, const UpdateReport& report, const BoneLists& lists,
                         const std::vector<std::string>& files, std::uint8_t run_files);
