#include "stages/stage.h"

#include "checks/warning_text.h"
#include "host/host_files.h"
#include "settings/problem.h"

StageFiles::~StageFiles() {
  writer_.reset();
  if (run_.mode.reading != nullptr) run_.mode.reading->leave(run_.file);
  bool left_to_run = run_.mode.commit_later != nullptr && run_.mode.commit_later[run_.file];
  if (run_.mode.dry_run == nullptr && !left_to_run) output_.abandon();
}

int StageFiles::open() {
  SharedReading* reading = run_.mode.reading;
  if (reading == nullptr) {
    bone_ = std::make_unique<ListsReader>(*run_.mode.lists, run_.mode.choice,
                                          run_.mode.file_echo_lines);
    if (int problem = bone_->open(); problem != kNoProblem) return failed_list(problem);
  } else if (int problem = reading->open_problem(); problem != kNoProblem) {
    return problem;
  }
  const AreaPlan* plan = run_.mode.plan;
  if (plan != nullptr && plan->files[run_.file].read_failed) {
    if (!plan->files[run_.file].why.empty()) output_.refuse(plan->files[run_.file].why);
    return kCannotOpenOutput;
  }
  if (plan != nullptr && plan->update) {
    plan_ = plan;
    // The plan decided the lines the file gets: the others need no look.
    if (bone_ != nullptr)
      bone_->only_lines(&plan->lines_to_write, static_cast<std::uint8_t>(1u << run_.file));
  }
  if (!run_.mode.ready[run_.file] || !output_.open_old()) return kCannotOpenOutput;
  // Adding to the list being read would make it grow without end.
  std::FILE* old = output_.old_file();
  if (old != nullptr && reads_list(old)) return refuse_bone_file();

  const std::vector<FieldEdit>* edits = plan_ != nullptr ? &plan_->files[run_.file].edits : nullptr;
  if (run_.mode.dry_run != nullptr) {
    if (edits != nullptr && !edits->empty()) show_edits(*edits);
    std::string header = "\n " + run_.output_path + ": " +
                         count_of(plan->files[run_.file].new_areas, "area") +
                         " would be appended (dry run):\n";
    std::fwrite(header.data(), 1, header.size(), run_.mode.dry_run);
    writer_ = std::make_unique<TextWriter>(run_.mode.dry_run, old);
    return kNoProblem;
  }

  // An update with nothing new for a file leaves it as it is.
  if (plan_ != nullptr && plan_->files[run_.file].unchanged() && output_.exists())
    return kNoProblem;
  bool edited = edits != nullptr && !edits->empty() && old != nullptr;
  FileReplacement::Start start = output_.start_new(!edited);
  if (start == FileReplacement::Start::kCannotMake) return kCannotOpenOutput;
  // A device has no old file to tell it from the bone file by.
  if (reads_list(output_.new_file())) return refuse_bone_file();
  if (start == FileReplacement::Start::kCannotCopy) return kCannotWriteOutput;
  bool changed = false;
  if (edited && !copy_with_edits(old, output_.new_file(), *edits, changed)) {
    if (changed) output_.refuse("It changed while talverin read it: run again.");
    return kCannotWriteOutput;
  }
  writer_ = std::make_unique<TextWriter>(output_.new_file(), old);
  rewritten_ = edited;
  return kNoProblem;
}

void StageFiles::show_edits(const std::vector<FieldEdit>& edits) {
  std::string text = "\n " + run_.output_path + ": " +
                     count_of(edits.size(), "description") + " would be taken from the list "
                     "(dry run):\n";
  for (const FieldEdit& edit : edits) {
    text += "- " + edit.line + "\n";
    text += "+ " + edit.line_after() + "\n";
  }
  std::fwrite(text.data(), 1, text.size(), run_.mode.dry_run);
}

int StageFiles::failed_list(int problem) {
  // A shared reading names its failed list once the stages have ended.
  if (run_.mode.failed_list != nullptr && bone_ != nullptr)
    *run_.mode.failed_list = bone_->failed_path();
  return problem;
}

bool StageFiles::reads_list(std::FILE* file) {
  return bone_ != nullptr ? bone_->reads(file) : run_.mode.reading->reads(file);
}

bool StageFiles::read_entry(AreaEntry& entry) {
  return bone_ != nullptr ? bone_->read_area_entry(entry)
                          : run_.mode.reading->next(run_.file, entry);
}

int StageFiles::list_problem() {
  return bone_ != nullptr ? bone_->problem() : run_.mode.reading->problem_of(run_.file);
}

int StageFiles::refuse_bone_file() {
  output_.refuse("It is the bone file, which is read and never written.");
  return kCannotOpenOutput;
}

bool StageFiles::next_entry(AreaEntry& entry, std::optional<std::string_view>& base) {
  if (writer_ == nullptr) return false;
  while (read_entry(entry)) {
    if (plan_ == nullptr) return true;
    const AreaTable::Area* area = plan_->area_to_write(run_.file, entry);
    if (area == nullptr) continue;
    base = plan_->base_of(*area);
    return true;
  }
  return false;
}

int StageFiles::finish() {
  // A list changed since the run found its repeats may hold one unseen.
  bool changed = writer_ != nullptr && run_.known != nullptr && !run_.known->same_list();
  int list_failed = list_problem();
  int read_problem = list_failed != kNoProblem ? failed_list(list_failed)
                     : changed                 ? failed_list(kCannotReadInput)
                                               : kNoProblem;
  bool written = writer_ == nullptr || writer_->finish();
  int problem = read_problem != kNoProblem ? read_problem : written ? kNoProblem : kCannotWriteOutput;
  if (run_.mode.dry_run != nullptr) return read_problem;
  // An old file that gains nothing stays as it was, its time stamp with it.
  bool adds = writer_ != nullptr && (writer_->started() || rewritten_ || !output_.exists());
  if (problem != kNoProblem || !adds) {
    output_.abandon();
    return problem;
  }
  if (run_.mode.commit_later != nullptr) {
    run_.mode.commit_later[run_.file] = true;
    return kNoProblem;
  }
  return output_.commit() ? kNoProblem : kCannotWriteOutput;
}
