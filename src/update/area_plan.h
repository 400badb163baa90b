// What a run adds to each output file, decided before the first stage
// writes: for --update, the areas each file lacks, each with one message
// base that every file then names; for a dry run, how many areas each
// file would gain.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "arealist/area_entry.h"
#include "checks/warnings.h"
#include "configured/area_table.h"
#include "settings/settings.h"

struct AreaPlan {
  // What one output file holds and gains.
  struct FileState {
    bool read_failed = false;  // it exists but could not be read
    std::uint64_t new_areas = 0;
    std::uint64_t already_there = 0;  // areas of the bone file it configures
    std::uint64_t left_out = 0;       // new areas that its reader cannot take
    std::uint64_t dropped = 0;        // areas it configures that the bone file lacks
    std::vector<std::string> dropped_examples;  // the first few of their tags
  };

  bool update = false;  // false: every area of the bone file is written
  FileState files[kConfigFiles];
  std::int32_t first_number = 0;  // of the first new numbered message area
  // With a Maximus areas file and numbered areas: the number that the
  // MsgArea.Ctl block of each new area gets, by bone line, so that both
  // files give it one name; and the first number after them, for areas
  // that only the Maximus file gets.
  std::unordered_map<std::uint64_t, std::int32_t> control_numbers;
  std::int32_t first_number_after_control = 0;
  AreaTable table;
  // For each bone line, one bit per file that is to get its area, so that
  // the stages look up only the areas they write.
  std::vector<std::uint8_t> lines_to_write;

  // For --update: the area of a bone entry when `file` is to get it, with
  // the base to give it; nullptr when the file has it already or an
  // earlier bone line named it.
  const AreaTable::Area* area_to_write(ConfigFile file, const AreaEntry& entry) const;
};

// For --update: reads what each configured output file holds, then the
// bone file, and decides the areas and bases each file gets and where the
// numbering goes on. A file never gets an area that its reader cannot
// take. Repeated tags, the names of new bases and the areas left out go to
// `warnings`. Returns the problem state of reading the bone file.
int plan_update(const Settings& settings, AreaPlan& plan, Warnings& warnings);

// For a dry run without --update: counts the areas each file would gain,
// those its reader cannot take left out.
// Returns the problem state of reading the bone file.
int plan_append(const Settings& settings, AreaPlan& plan);

// The name of a new area's message base when SQPATH and its short name are
// taken (by another area, or a DOS device): the first free one of the
// short name cut to make room for "~1", "~2", ..., so that the whole stays
// within eight characters. The numbers are tried from `number` on (those
// before it are known to be taken), which is then the one after the number
// used.
std::string free_base_name(const std::string& sqpath, const std::string& tag8,
                           const AreaTable& table, std::uint64_t& number);
