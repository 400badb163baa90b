// What a run adds to each output file, decided before the first stage
// writes: for --update, the areas each file lacks, each with one message
// base that every file then names; for a dry run, how many areas each
// file would gain. Output files are known by their index in the run's
// list of formats.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "arealist/area_entry.h"
#include "configured/area_table.h"
#include "host/side_by_side.h"
#include "plan/field_edits.h"

struct AreaPlan {
  // What one output file holds and gains.
  struct FileState {
    bool read_failed = false;  // it exists but could not be read
    std::string why;           // what else kept it from being read, if anything
    std::uint64_t new_areas = 0;
    // With --descriptions: the descriptions it takes from the lists.
    std::vector<FieldEdit> edits;
    // Whether it gains nothing, and so stays as it is.
    bool unchanged() const { return new_areas == 0 && edits.empty(); }
  };

  bool update = false;  // false: every area of the bone file is written
  std::string failed_list;  // the path of a list that failed the plan
  FileState files[kMaxOutputFiles];
  std::int32_t first_number = 0;  // of the first new numbered message area
  // When one file numbers its new areas and another takes those numbers:
  // the number that each new area gets in the first, by bone line, so that
  // both files give it one name; and the first number after them, for
  // areas that only the second file gets.
  std::unordered_map<std::uint64_t, std::int32_t> block_numbers;
  std::int32_t first_number_after_blocks = 0;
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
  // the stages look up only the areas they write.
  std::vector<std::uint8_t> lines_to_write;

  // For --update: the area of a bone entry when `file` is to get it, with
  // the base to give it; nullptr when the file has it already or an
  // earlier bone line named it.
  const AreaTable::Area* area_to_write(int file, const AreaEntry& entry) const;
  // The base that an area to write gets, and the area of a tag, if any.
  // The stages ask side by side: the table reads its texts back one at a
  // time.
  std::string_view base_of(const AreaTable::Area& area) const;
  const AreaTable::Area* find(std::string_view tag) const;

 private:
  mutable SharedLock lookups_;
};
