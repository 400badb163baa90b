// What an update tells for the whole run, once, on standard error: the new
// areas of each list by their tags, grouped by the files they are new to
// where that is not every file of the run; each area that no list of the
// run lists any longer, grouped by the files that hold it; and each
// description that the list has changed, with its files. Files are named
// once a group, each list of names wrapped to lines a mail reader shows
// whole. Each group names its first 100, and every one in a dry run, and
// counts the rest, so that a first run on a big list stays readable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "arealist/bone_lists.h"
#include "plan/description_changes.h"

struct UpdateReport {
  static constexpr std::size_t kMostNamed = 100;

  struct Names {
    std::uint64_t count = 0;
    std::vector<std::string> named;  // the tags of the first
  };
  // Areas of the same files, by bit: for new areas, the files they are new
  // to and those whose reader cannot take them; for areas no longer
  // listed, the files that hold them.
  struct Group {
    std::uint8_t files = 0;
    std::uint8_t left_out = 0;
    Names names;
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
  // Whether each KEEP pattern of each list matches an area a file holds.
  std::vector<std::vector<bool>> keeps_held;
  // A new area that files hold commented out, most likely left out on
  // purpose: its tag, the settings file of its list, and where each file
  // holds it, by file and line.
  struct Commented {
    std::string tag;
    std::string config;
    std::vector<std::pair<std::size_t, std::uint64_t>> places;
  };
  std::vector<Commented> commented;

  bool name_every = false;                   // a dry run names every one
  std::vector<std::vector<Group>> new_areas;  // by list
  std::vector<Group> dropped;
  std::uint64_t descriptions = 0;   // the areas whose description differs
  std::vector<Description> described;
  // With --descriptions: whether the files took the lists' texts (or, in
  // a dry run, would), the areas whose text a file took, and the entries
  // of a file that did not take it.
  enum class Taking { kNo, kTaken, kWouldBe };
  Taking taking = Taking::kNo;
  std::uint64_t taken = 0;
  std::uint64_t not_taken = 0;

  // Counts the area of `tag` in the group of `files` and `left_out` among
  // `groups`, which it joins when new, and names it when the group names
  // so few yet.
  void add(std::vector<Group>& groups, std::uint8_t files, std::uint8_t left_out,
           std::string_view tag) const;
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
