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
  TextWriter output(output_file);
  // Appending to the list being read would grow it without end.
  if (same_file(bone.file(), output.file())) return kCannotOpenOutput;

  AreaEntry entry;
  while (bone.read_area_entry(entry)) {
    entry_text(entry, output.pending());
    output.write_when_full();
  }
  bool written = output.close();
  if (bone.failed()) return kCannotReadInput;
  if (!written) return kCannotWriteOutput;
  return kNoProblem;
}
