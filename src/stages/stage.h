// What every output stage does: read the bone file from its first line and
// append one piece of text per area entry to the stage's output file.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arealist/area_entry.h"
#include "arealist/bone_lists.h"
#include "arealist/repeated_tags.h"
#include "configured/area_table.h"
#include "configured/known_tags.h"
#include "dostext/text_file.h"
#include "host/file_replacement.h"
#include "plan/plan.h"
#include "stages/shared_reading.h"

// How the stages of a run work, besides their files.
struct StageMode {
  // The lists of the run, which every stage reads in turn; each entry's
  // text comes from the settings of its list.
  const BoneLists* lists = nullptr;
  // The path of the list that failed a stage, for its message.
  std::string* failed_list = nullptr;
  // When the stages run side by side: the one reading of the lists that
  // they all take their entries from; nullptr: each stage reads them.
  SharedReading* reading = nullptr;
  // Then too, by file: whether its stage left the new file to be put in
  // place by the run, which does so for each file in the stages' order.
  bool* commit_later = nullptr;
  // For --update and dry runs: what each file gets; nullptr: every area.
  const AreaPlan* plan = nullptr;
  // The areas of the bone file the run is limited to; nullptr: all.
  const AreaChoice* choice = nullptr;
  // Outside --update, when a file must never get a tag twice: the tags of
  // the list that repeat an earlier one.
  RepeatedTags* repeats = nullptr;
  // Filled in by the first stage that reads the whole bone file.
  FileEchoLines* file_echo_lines = nullptr;
  // For a dry run: nothing is made or changed, and what the stage would
  // append goes to this console instead, after a header line.
  std::FILE* dry_run = nullptr;
  // The replacement of each output file, locked (or, in a dry run,
  // checked) before the run reads any of them; ready[file] says whether
  // that went well.
  FileReplacement* outputs[kMaxOutputFiles] = {};
  bool ready[kMaxOutputFiles] = {};
};

// The settings of the list that the entry is of, which make its text.
inline const Settings& settings_of(const StageMode& mode, const AreaEntry& entry) {
  return mode.lists->settings_of(entry);
}

// A value made from each list's settings (a layout of the entries), made
// when an entry of that list is first met.
template <typename Value>
class PerList {
 public:
  explicit PerList(const StageMode& mode) : mode_(mode), values_(mode.lists->size()) {}
  const Value& of(const AreaEntry& entry) {
    std::unique_ptr<Value>& value = values_[entry.list];
    if (value == nullptr) value = std::make_unique<Value>(settings_of(mode_, entry));
    return *value;
  }

 private:
  const StageMode& mode_;
  std::vector<std::unique_ptr<Value>> values_;
};

// The files of one stage and how it runs.
struct StageRun {
  const std::string& output_path;
  int file;  // the index of the output file
  const StageMode& mode;
  // The tags that the stage keeps to once, when it does: a list that is no
  // longer the one their repeats were found in fails the stage.
  const KnownTags* known = nullptr;
};

// The files of a running stage: the lists read from their first lines, and
// the output, whose replacement gets the old bytes and then the new
// entries.
class StageFiles {
 public:
  explicit StageFiles(const StageRun& run)
      : run_(run), output_(*run.mode.outputs[run.file]) {}
  // Leaves the old file as it was, unless finish() put the new one in place.
  ~StageFiles();
  StageFiles(const StageFiles&) = delete;
  StageFiles& operator=(const StageFiles&) = delete;

  // Opens the bone file (or joins the run's one reading of it), then the
  // old output and its replacement. An output that could not be locked,
  // that is the bone file itself, or that the plan could not read, counts
  // as one that cannot be opened. Returns the problem state.
  int open();

  // The next entry that the plan gives the file, with the message base the
  // plan decided for it, if any. False when no entry is left.
  bool next_entry(AreaEntry& entry, std::optional<std::string_view>& base);

  // The text not yet written, for the next entry's text to be appended to.
  TextBuffer& pending() { return writer_->pending(); }
  void write_when_full() { writer_->write_when_full(); }

  // Writes the rest and closes both files. The new file takes the old
  // one's place only when all went well and something was added (or there
  // was no old file). Returns the problem state.
  int finish();

 private:
  // The output is the bone file: says so, and is not opened.
  int refuse_bone_file();
  // A list failed with `problem`: names it for the message.
  int failed_list(int problem);
  // The list as this stage reads it, on its own or shared: whether the
  // open file is one of the lists, the next entry, and the problem met.
  bool reads_list(std::FILE* file);
  bool read_entry(AreaEntry& entry);
  int list_problem();
  // For a dry run: each line whose description would change, before and
  // after.
  void show_edits(const std::vector<FieldEdit>& edits);

  const StageRun& run_;
  FileReplacement& output_;
  const AreaPlan* plan_ = nullptr;  // when it decides the entries
  std::unique_ptr<ListsReader> bone_;  // none when the reading is shared
  std::unique_ptr<TextWriter> writer_;  // none when nothing is to be written
  bool rewritten_ = false;  // the copy of the old file took the plan's edits
};

// Runs a stage: appends the text of every entry that the plan gives the
// file and that `takes(entry)` lets through, as `entry_text(entry, base,
// text)` appends it to `text`, line ends included; `base` is the area's
// message base when a plan decided it. A file that gets no text stays as it
// was. Returns the problem state; both files are closed in every case.
template <typename Takes, typename EntryText>
int run_stage(const StageRun& run, Takes&& takes, EntryText&& entry_text) {
  StageFiles files(run);
  if (int problem = files.open(); problem != 0) return problem;
  AreaEntry entry;
  std::optional<std::string_view> base;
  while (files.next_entry(entry, base)) {
    if (!takes(entry)) continue;
    entry_text(entry, base, files.pending());
    files.write_when_full();
  }
  return files.finish();
}
