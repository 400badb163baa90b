/*
 * Takes one stage's output file from opening to the verdict on its new contents. open() checks the
 * list and the plan, refuses to write to a list being read and sets up the writer; next_entry()
 * hands out the entries meant for this file; finish() decides whether the new file is to be put in
 * place. Without a writer there is nothing to write, and the later steps go by that.
 */
#include "stages/stage.h"

#include "checks/message_streams.h"
#include "checks/warning_text.h"

// The writer goes first, as it writes to the file that abandon() gives up. This runs after an
// early return too, so a new file not marked by finish() is dropped.
StageFiles::~StageFiles() {
  writer_.reset();
  job_.entries.leave(job_.file);
  if (job_.dry_run == nullptr && !job_.to_put_in_place) job_.output.abandon();
}

StageProblem StageFiles::list_failed(ReadProblem problem) {
  job_.list_problem = problem;
  return StageProblem::kListFailed;
}

StageProblem StageFiles::open() {
  if (ReadProblem problem = job_.entries.open_problem(); problem != ReadProblem::kNone)
    return list_failed(problem);
  const FilePlan& plan = job_.plan;
  if (plan.read_failed) {
    if (!plan.why.empty()) job_.output.refuse(plan.why);
    return StageProblem::kCannotOpenOutput;
  }
  FileReplacement& output = job_.output;
  if (!job_.ready || !output.open_old()) return StageProblem::kCannotOpenOutput;
  // Adding to the list being read would make it grow without end.
  std::FILE* old = output.old_file();
  if (old != nullptr && job_.entries.reads(old)) return refuse_bone_file();
  // This splits the old file: new entries go in at this point, and finish() puts the rest behind
  // them.
  if (old != nullptr) text_end_ = find_text_end(old);

  // A dry run returns before start_new, so no new file is made. The writer gets the console
  // instead, and the format writes to it as to a file.
  if (job_.dry_run != nullptr) {
    if (!plan.edits.empty()) show_edits(plan.edits);
    std::string header = "\n " + job_.path + ": " + count_of(plan.new_areas, "area") +
                         " would be appended (dry run):\n";
    write_message(job_.dry_run, header);
    writer_ = std::make_unique<TextWriter>(job_.dry_run, text_end_);
    return StageProblem::kNone;
  }

  // An update with nothing new for a file leaves it as it is.
  if (plan.update && plan.unchanged() && output.exists()) return StageProblem::kNone;
  // With edits the old text has to pass through copy_with_edits from its first byte, so start_new
  // is given 0. For a text of 500 bytes without edits it is given 500.
  bool edited = !plan.edits.empty() && old != nullptr;
  FileReplacement::Start start = output.start_new(edited ? 0 : text_end_.at);
  // A failed copy is reported only after the next check, so that an output that is the bone file
  // is refused as such.
  if (start == FileReplacement::Start::kCannotMake) return StageProblem::kCannotOpenOutput;
  // A device has no old file to tell it from the bone file by.
  if (job_.entries.reads(output.new_file())) return refuse_bone_file();
  if (start == FileReplacement::Start::kCannotCopy) return StageProblem::kCannotWriteOutput;
  bool changed = false;
  if (edited && !copy_with_edits(old, output.new_file(), plan.edits, text_end_.at, changed)) {
    // After a plain read or write error `changed` is false, and this reason is not given.
    if (changed) output.refuse("It changed while talverin read it: run again.");
    return StageProblem::kCannotWriteOutput;
  }
  writer_ = std::make_unique<TextWriter>(output.new_file(), text_end_);
  rewritten_ = edited;
  return StageProblem::kNone;
}

void StageFiles::show_edits(const std::vector<FieldEdit>& edits) {
  std::string text = "\n " + job_.path + ": " + count_of(edits.size(), "description") +
                     " would be taken from the list (dry run):\n";
  for (const FieldEdit& edit : edits) {
    text += "- " + edit.line + "\n";
    text += "+ " + edit.line_after() + "\n";
  }
  write_message(job_.dry_run, text, false);
}

StageProblem StageFiles::refuse_bone_file() {
  job_.output.refuse("It is the bone file, which is read and never written.");
  return StageProblem::kCannotOpenOutput;
}

bool StageFiles::next_entry(AreaEntry& entry, std::optional<std::string_view>& base) {
  if (writer_ == nullptr) return false;
  while (job_.entries.next(job_.file, entry)) {
    // `files` holds one bit for each output file: with 5, binary 101, files 0 and 2 take the entry
    // and file 1 passes over it.
    if ((entry.files >> job_.file & 1u) == 0) continue;
    base = entry.base;
    return true;
  }
  return false;
}

StageProblem StageFiles::finish() {
  // A list changed since the run found its repeats may hold one unseen.
  bool changed = writer_ != nullptr && keeps_repeats_out_ && !job_.entries.same_as_repeats_found();
  // A failed list outranks a failed write and drops even a completely written file, since entries
  // may be missing from it.
  ReadProblem list_problem = job_.entries.problem_of(job_.file);
  if (list_problem == ReadProblem::kNone && changed) list_problem = ReadProblem::kCannotRead;
  bool written = writer_ == nullptr || writer_->finish();
  // The old file's Ctrl-Z, and whatever follows it, stays last.
  if (written && writer_ != nullptr && job_.dry_run == nullptr)
    written = job_.output.copy_old_from(text_end_.at);
  if (list_problem != ReadProblem::kNone) {
    if (job_.dry_run == nullptr) job_.output.abandon();
    return list_failed(list_problem);
  }
  if (job_.dry_run != nullptr) return StageProblem::kNone;
  FileReplacement& output = job_.output;
  // An old file that gains nothing stays as it was, its time stamp with it.
  bool adds = writer_ != nullptr && (writer_->started() || rewritten_ || !output.exists());
  // A file that did not exist is put in place even when no entry came; an old one without
  // additions is left, which is no problem to report.
  if (!written || !adds) {
    output.abandon();
    return written ? StageProblem::kNone : StageProblem::kCannotWriteOutput;
  }
  // This only marks the new file: the commit is the caller's, and the destructor then leaves the
  // file alone.
  job_.to_put_in_place = true;
  return StageProblem::kNone;
}
