// For --update: the areas of the list that a file holds already, whose
// description the stage would write otherwise today. Nothing in the file
// is changed; the sysop is told.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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
  std::vector<DescriptionChange> shown;  // the first few, or all, in list order
};

// Compares the descriptions of each file whose format holds them with
// those of the list as the update plan reads the file, after the list.
class DescriptionCheck {
 public:
  // Shows every change when `all`, else the first `most` of each file.
  // `settings` names the files; each area's text comes from its list's.
  DescriptionCheck(const Settings& settings, const BoneLists& lists,
                   const std::vector<Format*>& formats, bool all, std::size_t most)
      : settings_(settings), lists_(lists), formats_(formats), all_(all), most_(most) {}

  // What the reader of the file of `formats[file]` is to call with each
  // description it finds, as the plan reads the file; nullptr when the
  // format holds none. The first entry of a chosen area that the list
  // names is compared with the entry the stage would write today.
  const HeldDescription* held_of(const AreaTable& table, std::size_t file);
  // After the plan read the files: `unreadable[i]` marks the files it could
  // not read, which are left out.
  void files_read(const std::vector<bool>& unreadable);
  // Gives the changes of the file of `formats[i]` as `changes[i]`.
  void finish(std::vector<DescriptionChanges>& changes);
  // The areas whose description differs in any file.
  std::uint64_t differing() const { return differing_; }

 private:
  struct File {
    std::size_t format;
    HeldDescription held;
    DescriptionChanges changes;
    std::vector<bool> compared;  // by area index: its first entry was
  };
  void compare(const AreaTable& table, File& file, std::size_t index,
               std::string_view held);
  // Keeps the first `most_` changes of a file by line.
  void keep_first(DescriptionChanges& changes) const;

  const Settings& settings_;
  const BoneLists& lists_;
  const std::vector<Format*>& formats_;
  bool all_;
  std::size_t most_;
  std::vector<bool> differs_;  // by area index: in some file
  std::uint64_t differing_ = 0;
  std::string line_;  // of the area compared
  // Each file keeps its place, as its reader holds on to its callback.
  std::vector<std::unique_ptr<File>> files_;
};
