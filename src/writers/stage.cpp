#include "writers/stage.h"

#include "checks/warning_text.h"
#include "host/host_files.h"
#include "settings/problem.h"

namespace {

// Reads every entry and gives those the file is to get to `entry_text`.
void append_entries(const StageRun& run, BoneReader& bone, TextWriter& output,
                    const EntryText& entry_text) {
  const AreaPlan* plan = run.mode.plan != nullptr && run.mode.plan->update ? run.mode.plan : nullptr;
  AreaEntry entry;
  while (bone.read_area_entry(entry)) {
    std::optional<std::string_view> base;
    if (plan != nullptr) {
      const AreaTable::Area* area = plan->area_to_write(run.file, entry);
      if (area == nullptr) continue;
      base = plan->table.base(*area);
    }
    entry_text(entry, base, output.pending());
    output.write_when_full();
  }
}

// A dry run: the output must be one that could be opened for appending,
// and is neither made nor changed.
int show_stage(const StageRun& run, BoneReader& bone, const EntryText& entry_text) {
  std::FILE* existing = nullptr;
  if (path_exists(run.output_path)) {
    existing = open_for_updating(run.output_path);
    if (existing == nullptr) return kCannotOpenOutput;
    if (same_file(bone.file(), existing)) {
      std::fclose(existing);
      return kCannotOpenOutput;
    }
  } else if (!can_create(run.output_path)) {
    return kCannotOpenOutput;
  }
  std::uint64_t areas = run.mode.plan->files[run.file].new_areas;
  std::string header = "\n " + run.output_path + ": " + count_of(areas, "area") +
                       " would be appended (dry run):\n";
  std::fwrite(header.data(), 1, header.size(), run.mode.dry_run);
  TextWriter output(run.mode.dry_run, existing);
  append_entries(run, bone, output, entry_text);
  output.close();
  if (existing != nullptr) std::fclose(existing);
  return bone.failed() ? kCannotReadInput : kNoProblem;
}

}  // namespace

int run_stage(const StageRun& run, const EntryText& entry_text) {
  std::FILE* bone_file = open_for_reading(run.bone_path);
  if (bone_file == nullptr) return kCannotOpenInput;
  BoneReader bone(bone_file);
  const AreaPlan* plan = run.mode.plan;
  if (plan != nullptr && plan->files[run.file].read_failed) return kCannotOpenOutput;
  if (run.mode.dry_run != nullptr) return show_stage(run, bone, entry_text);

  std::FILE* output_file = open_for_appending(run.output_path);
  if (output_file == nullptr) return kCannotOpenOutput;
  std::int64_t start_size = file_size(output_file);
  TextWriter output(output_file);
  // Appending to the list being read would grow it without end.
  if (same_file(bone.file(), output.file())) return kCannotOpenOutput;

  append_entries(run, bone, output, entry_text);
  if (bone.failed()) output.drop_pending();
  if (output.write_pending() && !bone.failed()) {
    if (output.close()) return kNoProblem;
    // The close failed, so what reached the file is not known.
    std::FILE* again = open_for_updating(run.output_path);
    bool cut = again != nullptr && start_size >= 0 && cut_file(again, start_size);
    if (again != nullptr) std::fclose(again);
    return cut ? kCannotWriteOutput : kCannotWriteOutput | kNotCutBack;
  }

  // A failed stage leaves nothing of its own in the file: no entry cut in
  // the middle for the reader, and none for the next run to append after.
  int problem = bone.failed() ? kCannotReadInput : kCannotWriteOutput;
  if (start_size < 0 || !cut_file(output.file(), start_size)) problem |= kNotCutBack;
  output.close();
  return problem;
}
