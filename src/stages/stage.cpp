#include "stages/stage.h"

#include "checks/warning_text.h"
#include "settings/problem.h"

StageFiles::~StageFiles() {
  writer_.reset();
  job_.entries.leave(job_.file);
  if (job_.dry_run == nullptr && !job_.to_put_in_place) job_.output.abandon();
}

int StageFiles::open() {
  if (int problem = job_.entries.open_problem(); problem != kNoProblem) return problem;
  const FilePlan& plan = job_.plan;
  if (plan.read_failed) {
    if (!plan.why.empty()) job_.output.refuse(plan.why);
    return kCannotOpenOutput;
  }
  FileReplacement& output = job_.output;
  if (!job_.ready || !output.open_old()) return kCannotOpenOutput;
  // Adding to the list being read would make it grow without end.
  std::FILE* old = output.old_file();
  if (old != nullptr && job_.entries.reads(old)) return refuse_bone_file();

  if (job_.dry_run != nullptr) {
    if (!plan.edits.empty()) show_edits(plan.edits);
    std::string header = "\n " + job_.path + ": " + count_of(plan.new_areas, "area") +
                         " would be appended (dry run):\n";
    std::fwrite(header.data(), 1, header.size(), job_.dry_run);
    writer_ = std::make_unique<TextWriter>(job_.dry_run, old);
    return kNoProblem;
  }

  // An update with nothing new for a file leaves it as it is.
  if (plan.update && plan.unchanged() && output.exists()) return kNoProblem;
  bool edited = !plan.edits.empty() && old != nullptr;
  FileReplacement::Start start = output.start_new(!edited);
  if (start == FileReplacement::Start::kCannotMake) return kCannotOpenOutput;
  // A device has no old file to tell it from the bone file by.
  if (job_.entries.reads(output.new_file())) return refuse_bone_file();
  if (start == FileReplacement::Start::kCannotCopy) return kCannotWriteOutput;
  bool changed = false;
  if (edited && !copy_with_edits(old, output.new_file(), plan.edits, changed)) {
    if (changed) output.refuse("It changed while talverin read it: run again.");
    return kCannotWriteOutput;
  }
  writer_ = std::make_unique<TextWriter>(output.new_file(), old);
  rewritten_ = edited;
  return kNoProblem;
}

void StageFiles::show_edits(const std::vector<FieldEdit>& edits) {
  std::string text = "\n " + job_.path + ": " + count_of(edits.size(), "description") +
                     " would be taken from the list (dry run):\n";
  for (const FieldEdit& edit : edits) {
    text += "- " + edit.line + "\n";
    text += "+ " + edit.line_after() + "\n";
  }
  std::fwrite(text.data(), 1, text.size(), job_.dry_run);
}

int StageFiles::refuse_bone_file() {
  job_.output.refuse("It is the bone file, which is read and never written.");
  return kCannotOpenOutput;
}

bool StageFiles::next_entry(AreaEntry& entry, std::optional<std::string_view>& base) {
  if (writer_ == nullptr) return false;
  while (job_.entries.next(job_.file, entry)) {
    if ((entry.files >> job_.file & 1u) == 0) continue;
    base = entry.base;
    return true;
  }
  return false;
}

int StageFiles::finish() {
  // A list changed since the run found its repeats may hold one unseen.
  bool changed = writer_ != nullptr && keeps_repeats_out_ && !job_.entries.same_as_repeats_found();
  int list_failed = job_.entries.problem_of(job_.file);
  int read_problem = list_failed != kNoProblem ? list_failed
                     : changed                 ? kCannotReadInput
                                               : kNoProblem;
  bool written = writer_ == nullptr || writer_->finish();
  int problem = read_problem != kNoProblem ? read_problem : written ? kNoProblem : kCannotWriteOutput;
  if (job_.dry_run != nullptr) return read_problem;
  FileReplacement& output = job_.output;
  // An old file that gains nothing stays as it was, its time stamp with it.
  bool adds = writer_ != nullptr && (writer_->started() || rewritten_ || !output.exists());
  if (problem != kNoProblem || !adds) {
    output.abandon();
    return problem;
  }
  job_.to_put_in_place = true;
  return kNoProblem;
}
