#include "writers/stage.h"

#include "checks/warning_text.h"
#include "host/host_files.h"
#include "settings/problem.h"

StageFiles::~StageFiles() {
  output_.reset();
  if (existing_ != nullptr) std::fclose(existing_);
}

int StageFiles::open() {
  std::FILE* bone_file = open_for_reading(run_.bone_path);
  if (bone_file == nullptr) return kCannotOpenInput;
  bone_ = std::make_unique<BoneReader>(bone_file);
  const AreaPlan* plan = run_.mode.plan;
  if (plan != nullptr && plan->files[run_.file].read_failed) return kCannotOpenOutput;
  if (plan != nullptr && plan->update) plan_ = plan;

  if (run_.mode.dry_run != nullptr) {
    // The output must be one that could be opened for appending, and is
    // neither made nor changed.
    if (path_exists(run_.output_path)) {
      existing_ = open_for_updating(run_.output_path);
      if (existing_ == nullptr || same_file(bone_->file(), existing_)) return kCannotOpenOutput;
    } else if (!can_create(run_.output_path)) {
      return kCannotOpenOutput;
    }
    std::string header = "\n " + run_.output_path + ": " +
                         count_of(plan->files[run_.file].new_areas, "area") +
                         " would be appended (dry run):\n";
    std::fwrite(header.data(), 1, header.size(), run_.mode.dry_run);
    output_ = std::make_unique<TextWriter>(run_.mode.dry_run, existing_);
    return kNoProblem;
  }

  std::FILE* output_file = open_for_appending(run_.output_path);
  if (output_file == nullptr) return kCannotOpenOutput;
  start_size_ = file_size(output_file);
  output_ = std::make_unique<TextWriter>(output_file);
  // Appending to the list being read would grow it without end.
  if (same_file(bone_->file(), output_->file())) return kCannotOpenOutput;
  return kNoProblem;
}

bool StageFiles::next_entry(AreaEntry& entry, std::optional<std::string_view>& base) {
  while (bone_->read_area_entry(entry)) {
    if (plan_ == nullptr) return true;
    const AreaTable::Area* area = plan_->area_to_write(run_.file, entry);
    if (area == nullptr) continue;
    base = plan_->table.base(*area);
    return true;
  }
  return false;
}

int StageFiles::finish() {
  bool read_failed = bone_->failed();
  if (run_.mode.dry_run != nullptr) {
    output_->close();
    return read_failed ? kCannotReadInput : kNoProblem;
  }
  if (read_failed) output_->drop_pending();
  if (output_->write_pending() && !read_failed) {
    if (output_->close()) return kNoProblem;
    // The close failed, so what reached the file is not known.
    std::FILE* again = open_for_updating(run_.output_path);
    bool cut = again != nullptr && start_size_ >= 0 && cut_file(again, start_size_);
    if (again != nullptr) std::fclose(again);
    return cut ? kCannotWriteOutput : kCannotWriteOutput | kNotCutBack;
  }

  // A failed stage leaves nothing of its own in the file: no entry cut in
  // the middle for the reader, and none for the next run to append after.
  int problem = read_failed ? kCannotReadInput : kCannotWriteOutput;
  if (start_size_ < 0 || !cut_file(output_->file(), start_size_)) problem |= kNotCutBack;
  output_->close();
  return problem;
}
