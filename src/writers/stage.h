// What every output stage does: read the bone file from its first line and
// append one piece of text per area entry to the stage's output file.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "arealist/area_entry.h"
#include "configured/area_table.h"
#include "update/area_plan.h"

// How the stages of a run work, besides their files.
struct StageMode {
  // For --update and dry runs: what each file gets; nullptr: every area.
  const AreaPlan* plan = nullptr;
  // For a dry run: nothing is made or changed, and what the stage would
  // append goes to this console instead, after a header line.
  std::FILE* dry_run = nullptr;
};

// The files of one stage and how it runs.
struct StageRun {
  const std::string& bone_path;
  const std::string& output_path;
  ConfigFile file;
  const StageMode& mode;
};

// Appends the text of one area entry, its line ends included, to `text`.
// `base` is the area's message base when a plan decided it.
using EntryText = std::function<void(const AreaEntry& entry,
                                     std::optional<std::string_view> base, std::string& text)>;

// Opens the bone file, then the output file for appending (created when
// missing, never truncated), and appends the text of every entry that the
// plan gives the file. An output file that is the bone file itself, or one
// that the plan could not read, counts as one that cannot be opened. When
// reading or writing fails, the output file is cut back to the length it
// had when it was opened. Returns the problem state; both files are closed
// in every case.
int run_stage(const StageRun& run, const EntryText& entry_text);
