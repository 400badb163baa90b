// The stage of one output file: it takes the areas of the run's lists in
// their order, from the run's one reading of them, and appends a piece of
// text for each area its file gets to a new file that begins with the old
// file's bytes; the run then puts the new file in place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arealist/area_entry.h"
#include "arealist/bone_lists.h"
#include "configured/new_numbers.h"
#include "dostext/text_file.h"
#include "host/disk.h"
#include "host/file_replacement.h"
#include "stages/field_edits.h"

// Why a stage did not write its file: its output could not be opened (or
// a plan refused it), could not be written whole, or a list failed it.
enum class StageProblem { kNone, kCannotOpenOutput, kCannotWriteOutput, kListFailed };

// What the plan of the run gives one output file.
struct FilePlan {
  // For --update: the plan decided which areas the file gets (the reading
  // gives the stage only those) and their message bases.
  bool update = false;
  bool read_failed = false;  // it exists but could not be read
  std::string why;           // what else kept it from being read, if anything
  // For --update and dry runs: how many areas it gains.
  std::uint64_t new_areas = 0;
  // With --descriptions: the descriptions it takes from the lists.
  std::vector<FieldEdit> edits;
  // The numbers of its new areas, when it numbers them.
  NewNumbers numbers;
  // Whether an update gives it nothing, so that it stays as it is.
  bool unchanged() const { return new_areas == 0 && edits.empty(); }
};

// Where the stages take their entries from: the run's one reading of its
// lists. Each stage is known by the index of its output file.
class EntrySource {
 public:
  virtual ~EntrySource() = default;
  // The problem of opening the first list, which every stage meets at its
  // start.
  virtual ReadProblem open_problem() const = 0;
  // The next entry for the stage of `file`, valid until its next call.
  // False when no entry is left or a list failed.
  virtual bool next(int file, AreaEntry& entry) = 0;
  // The stage of `file` reads no further.
  virtual void leave(int file) = 0;
  // The problem of the lists that the stage of `file` met.
  virtual ReadProblem problem_of(int file) = 0;
  // Whether the open file is one of the lists.
  virtual bool reads(std::FILE* file) = 0;
  // False when the lists read are not the ones whose repeated tags the run
  // found before: a repeat may have been missed.
  virtual bool same_as_repeats_found() const = 0;
  // The path of the list that failed, for its message.
  virtual const std::string& failed_path() const = 0;
};

// What the run gives the stage of one output file.
struct StageJob {
  int file;                 // the index of its output file
  const std::string& path;  // the file as the settings name it
  const BoneLists& lists;   // whose settings make each entry's text
  const Disk& disk;         // where the files an output includes lie
  FileReplacement& output;  // locked, or in a dry run checked,
  bool ready;               // and whether that went well
  EntrySource& entries;
  FilePlan& plan;
  // For a dry run: nothing is made or changed, and what the stage would
  // append goes to this console instead, after a header line.
  std::FILE* dry_run = nullptr;
  // Set by the stage when it made a new file for the run to put in place,
  // and when a list failed it, how.
  bool to_put_in_place = false;
  ReadProblem list_problem = ReadProblem::kNone;
};

// The settings of the list that the entry is of, which make its text.
inline const Settings& settings_of(const StageJob& job, const AreaEntry& entry) {
  return job.lists.settings_of(entry);
}

// A value made from each list's settings (a layout of the entries), made
// when an entry of that list is first met.
template <typename Value>
class PerList {
 public:
  explicit PerList(const StageJob& job) : job_(job), values_(job.lists.size()) {}
  const Value& of(const AreaEntry& entry) {
    std::unique_ptr<Value>& value = values_[entry.list];
    if (value == nullptr) value = std::make_unique<Value>(settings_of(job_, entry));
    return *value;
  }

 private:
  const StageJob& job_;
  std::vector<std::unique_ptr<Value>> values_;
};

// The files of a running stage: the entries from the run's reading, and
// the output, whose replacement gets the old bytes and then the new
// entries.
class StageFiles {
 public:
  // With `keeps_repeats_out`, the stage leaves out the tags that repeat
  // an earlier line's: a reading of another list than the one they were
  // found in fails it.
  StageFiles(StageJob& job, bool keeps_repeats_out)
      : job_(job), keeps_repeats_out_(keeps_repeats_out) {}
  // Leaves the old file as it was, unless the stage finished a new one.
  ~StageFiles();
  StageFiles(const StageFiles&) = delete;
  StageFiles& operator=(const StageFiles&) = delete;

  // Joins the run's reading of the lists, then opens the old output and
  // its replacement. An output that could not be locked, that is a list
  // itself, or that the plan could not read, counts as one that cannot be
  // opened.
  StageProblem open();

  // The next entry that the file gets, with the message base the plan
  // decided for it, if any. False when no entry is left.
  bool next_entry(AreaEntry& entry, std::optional<std::string_view>& base);

  // The text not yet written, for the next entry's text to be appended to.
  TextBuffer& pending() { return writer_->pending(); }
  void write_when_full() { writer_->write_when_full(); }

  // Writes the rest and closes both files. The new file is for the run to
  // put in place only when all went well and something was added (or
  // there was no old file).
  StageProblem finish();

 private:
  // The output is a list: says so, and is not opened.
  StageProblem refuse_bone_file();
  StageProblem list_failed(ReadProblem problem);
  // For a dry run: each line whose description would change, before and
  // after.
  void show_edits(const std::vector<FieldEdit>& edits);

  StageJob& job_;
  bool keeps_repeats_out_;
  // Where the old file's text ends: the new entries go there, and what
  // follows (a Ctrl-Z and the bytes after it) after them.
  TextEnd text_end_;
  std::unique_ptr<TextWriter> writer_;  // none when nothing is to be written
  bool rewritten_ = false;  // the copy of the old file took the plan's edits
};

// Runs a stage: appends the text of every entry that the file gets and
// that `takes(entry)` lets through, as `entry_text(entry, base, text)`
// appends it to `text`, line ends included; `base` is the area's message
// base when a plan decided it. A file that gets no text stays as it was.
// Both files are closed in every case.
template <typename Takes, typename EntryText>
StageProblem run_stage(StageJob& job, Takes&& takes, EntryText&& entry_text,
                       bool keeps_repeats_out = false) {
  StageFiles files(job, keeps_repeats_out);
  if (StageProblem problem = files.open(); problem != StageProblem::kNone) return problem;
  AreaEntry entry;
  std::optional<std::string_view> base;
  while (files.next_entry(entry, base)) {
    if (!takes(entry)) continue;
    entry_text(entry, base, files.pending());
    files.write_when_full();
  }
  return files.finish();
}
