// What every output stage does: read the bone file from its first line and
// append one piece of text per area entry to the stage's output file.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "arealist/area_entry.h"
#include "configured/area_table.h"
#include "dostext/text_file.h"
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

// The two files of a running stage: the bone file read from its first line,
// and the output appended to.
class StageFiles {
 public:
  explicit StageFiles(const StageRun& run) : run_(run) {}
  ~StageFiles();
  StageFiles(const StageFiles&) = delete;
  StageFiles& operator=(const StageFiles&) = delete;

  // Opens the bone file, then the output file for appending (created when
  // missing, never truncated). An output file that is the bone file
  // itself, or one that the plan could not read, counts as one that cannot
  // be opened. Returns the problem state.
  int open();

  // The next entry that the plan gives the file, with the message base the
  // plan decided for it, if any. False when no entry is left.
  bool next_entry(AreaEntry& entry, std::optional<std::string_view>& base);

  // The text not yet written, for the next entry's text to be appended to.
  TextBuffer& pending() { return output_->pending(); }
  void write_when_full() { output_->write_when_full(); }

  // Writes the rest and closes both files. When reading or writing failed,
  // the output file is cut back to the length it had when it was opened.
  // Returns the problem state.
  int finish();

 private:
  const StageRun& run_;
  const AreaPlan* plan_ = nullptr;  // when it decides the entries
  std::unique_ptr<BoneReader> bone_;
  std::unique_ptr<TextWriter> output_;
  std::FILE* existing_ = nullptr;  // a dry run's output, read only
  std::int64_t start_size_ = -1;
};

// Runs a stage: appends the text of every entry that the plan gives the
// file, as `entry_text(entry, base, text)` appends it to `text`, line ends
// included; `base` is the area's message base when a plan decided it.
// Returns the problem state; both files are closed in every case.
template <typename EntryText>
int run_stage(const StageRun& run, EntryText&& entry_text) {
  StageFiles files(run);
  if (int problem = files.open(); problem != 0) return problem;
  AreaEntry entry;
  std::optional<std::string_view> base;
  while (files.next_entry(entry, base)) {
    entry_text(entry, base, files.pending());
    files.write_when_full();
  }
  return files.finish();
}
