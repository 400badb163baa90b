// For a run without --update onto files that exist: how many of the areas
// it appends to each file that file configures already, and so gets
// twice, most likely because --update was forgotten. Only the files whose
// stage would write a tag again are read; the others keep each tag once
// of themselves.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "arealist/bone_lists.h"
#include "configured/area_table.h"
#include "formats/format.h"

class HeldAreas {
 public:
  // Reads what each such file of the run configures, output file i being
  // the one of `formats[i]`, of those that `files` tells: each file of its
  // own (no device or pipe) that exists and that the run writes. A file
  // that cannot be read is left out.
  void read(const Settings& settings, const Disk& disk, const std::vector<Format*>& formats,
            const std::vector<bool>& files);
  bool any_read() const { return read_ != 0; }

  // Counts the area for each file read that configures it and that the
  // run appends it to. One thread at a time.
  void count(const BoneLists& lists, const AreaEntry& entry);

  // Lets go of the files read, which a run may then replace.
  void close();

  // A warning for each file that configures areas the run appends, by the
  // names the settings give the files.
  void report(std::FILE* out, const std::vector<std::string>& files, bool several_lists) const;

 private:
  AreaTable table_;
  std::vector<const Format*> formats_;
  std::uint8_t read_ = 0;  // a bit for each file read
  std::array<std::uint64_t, AreaTable::kMostFiles> held_{};
};
