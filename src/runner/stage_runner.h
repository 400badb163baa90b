// The stages of a run: each output file's format appends the entries of
// the areas its file gets, each on a thread of its own, all from one
// reading of the lists on the run's own thread. Only here do the stages
// meet threads: each format is handed its own file's job.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "arealist/area_choice.h"
#include "arealist/bone_lists.h"
#include "arealist/repeated_tags.h"
#include "formats/format.h"
#include "plan/plan.h"
#include "stages/stage.h"

// One stage to run: its format and the file it writes.
struct StageToRun {
  Format* format;
  int file;                 // the index of its output file
  const std::string* path;  // as the settings name it
  FileReplacement* output;  // locked, or in a dry run checked,
  bool ready;               // and whether that went well
};

// How a stage ended: why it did not write, how a list failed it, and
// whether it left a new file for the run to put in place.
struct StageOutcome {
  StageProblem problem = StageProblem::kNone;
  ReadProblem list_problem = ReadProblem::kNone;
  bool to_put_in_place = false;
};

// What the reading for the stages reads, and what it finds for them.
struct StageReading {
  StageReading(const BoneLists& lists) : lists(lists) {}  // NOLINT: taken from the lists
  const BoneLists& lists;
  const AreaChoice* choice = nullptr;  // the areas the run is limited to
  // For an update: the plan, which decides each entry's files and base.
  AreaPlan* plan = nullptr;
  // Outside an update: the repeated tags of the lists, for the files that
  // keep each tag once.
  RepeatedTags* repeats = nullptr;
  // For a dry run, which runs one stage at a time: the console that shows
  // what each file would get.
  std::FILE* dry_run = nullptr;
  // Outside an update: what checks every area the reading gives, for the
  // warnings, on a thread of its own, whatever the stages do, and where
  // the reading tells the file echo lines it passed over.
  std::function<void(const AreaEntry&)> check_area;
  FileEchoLines* file_echo_lines = nullptr;
};

// Runs the stages, in the order given, with `settings` naming their files
// and `plan` giving each file its part; returns how each ended, in that
// order. `failed_list` gets the path of a list that failed the reading.
std::vector<StageOutcome> run_stages(const Settings& settings, const std::vector<StageToRun>& stages,
                                     const StageReading& reading, AreaPlan& plan,
                                     std::string& failed_list);
