#include "writers/stage.h"

#include "settings/problem.h"
#include "host/host_files.h"

int run_stage(const std::string& bone_path, const std::string& output_path,
              const EntryText& entry_text) {
  std::FILE* bone_file = open_for_reading(bone_path);
  if (bone_file == nullptr) return kCannotOpenInput;
  BoneReader bone(bone_file);

  std::FILE* output_file = open_for_appending(output_path);
  if (output_file == nullptr) return kCannotOpenOutput;
  std::int64_t start_size = file_size(output_file);
  TextWriter output(output_file);
  // Appending to the list being read would grow it without end.
  if (same_file(bone.file(), output.file())) return kCannotOpenOutput;

  AreaEntry entry;
  while (bone.read_area_entry(entry)) {
    entry_text(entry, output.pending());
    output.write_when_full();
  }
  if (bone.failed()) output.drop_pending();
  if (output.write_pending() && !bone.failed()) {
    if (output.close()) return kNoProblem;
    // The close failed, so what reached the file is not known.
    std::FILE* again = open_for_updating(output_path);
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
