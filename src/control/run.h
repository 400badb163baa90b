// The run as named steps, each a function of the one Run that holds what
// the steps before it found: read the settings, read the lists, lock the
// outputs, plan, write side by side, put in place, report.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arealist/area_choice.h"
#include "arealist/bone_lists.h"
#include "arealist/list_summary.h"
#include "checks/warnings.h"
#include "control/messages.h"
#include "control/program.h"
#include "control/settings_files.h"
#include "formats/format.h"
#include "host/file_replacement.h"
#include "plan/held_areas.h"
#include "plan/plan.h"
#include "plan/update_report.h"
#include "runner/stage_runner.h"

// One output file of the run: its format, the replacement of its file,
// and how its stage went.
struct Output {
  Format* format = nullptr;
  const std::string* path = nullptr;  // as the settings name it; empty: no stage
  std::unique_ptr<FileReplacement> replacement;
  bool ready = false;  // locked, or in a dry run checked
  // Refused before it is locked: an earlier stage writes this file, or it
  // is the name of what the run makes beside another of its files.
  bool refused = false;
  // An update's file that is only checked, once an earlier one could not
  // be locked, and left as it is.
  bool held_back = false;
  // An update's file left as it was since another could not be written or
  // put in place, or put back after it was.
  bool left = false;
  bool put_back = false;
  StageOutcome outcome;

  bool written() const { return !path->empty(); }
};

struct Run {
  Run(const ProgramOptions& options, std::vector<std::unique_ptr<Format>> formats,
      std::FILE* console, std::FILE* warnings_out);

  const ProgramOptions& options;
  std::FILE* console;       // the outcome of each stage, and errors
  std::FILE* warnings_out;  // warnings and summaries
  std::vector<std::unique_ptr<Format>> owned_formats;
  std::vector<Format*> formats;  // in the order of the stages

  // An update stops at a mistake in what it would write; a dry run and a
  // plain run warn of it instead.
  bool stops_at_mistakes = false;
  Mistakes mistakes;
  // Warnings held back by an update that may stop at a mistake, said once
  // it does not; null when said as they come.
  std::FILE* held_warnings = nullptr;

  std::vector<SettingsFile> settings_files;
  // The first settings file's, which names the output files; each list's
  // own settings give its areas' entries.
  const Settings* settings = nullptr;
  BoneLists lists;
  AreaChoice choice;
  ListSummary summary;
  std::unique_ptr<Warnings> warnings;
  std::vector<Output> outputs;  // by the index of the output file
  AreaPlan plan;
  HeldAreas held;  // outside an update, what the files hold of the lists
  UpdateReport report;
  InStep step;
  std::string failed_list;  // the path of a list that failed the stages
  // The formats whose stages count as run, and whose warnings are told:
  // all, unless a list failed a stage, when no later one counts.
  std::size_t formats_run = 0;
  int status = 0;
  bool changed = false;  // a file was put in place
  bool areas_checked = false;  // a reading for the stages checked the areas

  bool any_stage() const;
  ~Run();
};

// The steps, in their order. Those that return false have said why the
// run ends there; an update stops at its mistakes after reading the lists,
// after its plan, and once its stages have written, before anything is
// put in place.
bool read_settings(Run& run, const std::vector<std::string>& configs);
bool read_lists(Run& run);
void lock_outputs(Run& run);
bool plan_run(Run& run);
void write_side_by_side(Run& run);
bool check_written(Run& run);
void put_in_place(Run& run);
void report(Run& run);

// --check, after read_settings: the run's patterns read (they name the
// linked tags), every file the settings name checked as its program reads
// it, each finding told on the console. Returns the exit status: 1 when
// there is an error or a file cannot be read.
bool read_patterns(Run& run);
int check_configuration(Run& run);
