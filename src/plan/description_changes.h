// For --update: the areas of the list that a file holds already, whose
// description the stage would write otherwise today. The sysop is told;
// with --descriptions, each such entry's description field gets the
// list's text, where that keeps what the reader reads of the rest.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arealist/area_entry.h"
#include "arealist/bone_lists.h"
#include "configured/area_table.h"
#include "settings/settings.h"
#include "stages/field_edits.h"
#include "formats/format.h"

struct DescriptionChange {
  std::string tag;
  std::uint64_t line = 0;  // of the bone file
  std::string in_file;     // as the file's reader reads it
  std::string written;     // as it would read what the stage writes today
  // With --descriptions: whether the file gets the list's text, and if
  // not, why.
  bool taken = false;
  std::string not_taken;
};

struct DescriptionChanges {
  std::uint64_t count = 0;
  std::uint64_t taken = 0;
  std::vector<DescriptionChange> shown;  // the first few, or all, in list order
  std::vector<FieldEdit> edits;          // every one taken, in the file's order
};

// Compares the descriptions of each file whose format holds them with
// those of the list as the update plan reads the file, after the list.
class DescriptionCheck {
 public:
  // Shows every change when `all`, else the first `most` of each file;
  // with `take`, makes the edits that give each file the list's texts.
  // `settings` names the files; each area's text comes from its list's.
  DescriptionCheck(const Settings& settings, const BoneLists& lists,
                   const std::vector<Format*>& formats, bool all, std::size_t most,
                   bool take = false)
      : settings_(settings), lists_(lists), formats_(formats), all_(all), most_(most),
        take_(take) {}

  // What the reader of the file of `formats[file]` is to call with each
  // description it finds, as the plan reads the file; nullptr when the
  // format holds none. The first entry of a chosen area that the list
  // names is compared with the entry the stage would write today.
  const DescriptionSink* sink_of(const AreaTable& table, std::size_t file);
  // After the plan read the files: `unreadable[i]` marks the files it could
  // not read, which are left out.
  void files_read(const std::vector<bool>& unreadable);
  // Gives the changes of the file of `formats[i]` as `changes[i]`.
  void finish(std::vector<DescriptionChanges>& changes);
  // The areas whose description differs in any file that holds one, and
  // the areas that a file takes the list's text for.
  std::uint64_t differing() const { return differing_; }
  std::uint64_t taken() const { return taken_; }

 private:
  struct File {
    std::size_t format;
    DescriptionSink sink;
    DescriptionChanges changes;
    std::vector<bool> compared;  // by area index: its first entry was
  };
  void compare(const AreaTable& table, File& file, std::size_t index, const DescriptionField& field);
  // With --descriptions: the edit that gives the file the list's text, or
  // why there is none.
  void take(File& file, const AreaEntry& entry, std::string_view base, const DescriptionField& field,
            DescriptionChange& change);
  // Counts an area once in `count`, marking it in `marks`.
  static void count_once(std::vector<bool>& marks, std::size_t index, std::size_t size,
                         std::uint64_t& count);
  // Keeps the first `most_` changes of a file by line.
  void keep_first(DescriptionChanges& changes) const;

  const Settings& settings_;
  const BoneLists& lists_;
  const std::vector<Format*>& formats_;
  bool all_;
  std::size_t most_;
  bool take_;
  std::vector<bool> differs_;  // by area index: in some file
  std::uint64_t differing_ = 0;
  std::vector<bool> taken_by_;  // by area index: by some file
  std::uint64_t taken_ = 0;
  std::string bytes_;  // of the field written
  std::string line_;  // of the area compared
  // Each file keeps its place, as its reader holds on to its callback.
  std::vector<std::unique_ptr<File>> files_;
};
