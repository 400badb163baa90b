// What a run adds to each output file, decided before the first stage
// writes: for --update, the areas each file lacks, each with one message
// base that every file then names; for a dry run, how many areas each
// file would gain; for every run, the numbers of the new areas of each
// numbered file. Output files are known by their index in the run's list
// of formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arealist/area_entry.h"
#include "configured/area_table.h"
#include "stages/stage.h"

struct AreaPlan {
  bool update = false;  // false: every area of the bone file is written
  std::string failed_list;  // the path of a list that failed the plan
  FilePlan files[AreaTable::kMostFiles];
  // With several numbered lists, each numbers within its block: by list,
  // how many new areas found their list's block full, and where they were
  // numbered instead.
  struct FullBlock {
    std::uint64_t areas = 0;
    std::int32_t first = 0;  // the block's first and last number
    std::int32_t last = 0;
    std::int32_t numbered_from = 0;
  };
  std::vector<FullBlock> full_blocks;
  AreaTable table;
  // For each bone line, one bit per file that is to get its area, so that
  // the reading for the stages looks up only the areas they write.
  std::vector<std::uint8_t> lines_to_write;

  // For --update, as the run's reading gives the stages an entry: the
  // files that get its area (none when each has it already or an earlier
  // bone line named it), and the base they give it. The base stays valid
  // until the next call.
  void decide(AreaEntry& entry) const;
};
