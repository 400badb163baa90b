// For --update: the areas of the list that a file holds already, whose
// description the stage would write otherwise today. Nothing in the file
// is changed; the sysop is told.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "arealist/area_entry.h"
#include "arealist/bone_lists.h"
#include "configured/area_table.h"
#include "settings/settings.h"
#include "stages/format.h"

struct DescriptionChange {
  std::string tag;
  std::uint64_t line = 0;  // of the bone file
  std::string held;        // as the file's reader reads it
  std::string written;     // as it would read what the stage writes today
};

struct DescriptionChanges {
  std::uint64_t count = 0;
  std::vector<DescriptionChange> shown;  // the first, or all
};

// Compares the descriptions of each file whose format holds them with
// those of the list, while the update plan reads the list.
class DescriptionCheck {
 public:
  // Shows every change when `all`, else the first of each file.
  // `settings` names the files; each area's text comes from its list's.
  DescriptionCheck(const Settings& settings, const BoneLists& lists,
                   const std::vector<Format*>& formats, bool all)
      : settings_(settings), lists_(lists), formats_(formats), all_(all) {}

  // What the reader of the file of `formats[file]` is to call with each
  // description it finds, as the plan reads the file; nullptr when the
  // format holds none.
  const HeldDescription* held_of(const AreaTable& table, std::size_t file);
  // After the plan read the files: `unreadable[i]` marks the files it could
  // not read, which are left out.
  void files_read(const std::vector<bool>& unreadable);
  // One chosen area of the list, its first line, with its area.
  void check(const AreaTable& table, const AreaEntry& entry, const AreaTable::Area& area);
  // Reads the old texts of the changes shown again, and gives the changes
  // of the file of `formats[i]` as `changes[i]`.
  void finish(const AreaTable& table, std::vector<DescriptionChanges>& changes);

 private:
  struct File {
    std::size_t format;
    std::vector<std::uint32_t> hashes;  // by area; 0: none held
    HeldDescription held;
    DescriptionChanges changes;
    std::unordered_map<std::size_t, std::size_t> shown_of_area;
  };

  const Settings& settings_;
  const BoneLists& lists_;
  const std::vector<Format*>& formats_;
  bool all_;
  // Each file keeps its place, as its reader holds on to its callback.
  std::vector<std::unique_ptr<File>> files_;
};
