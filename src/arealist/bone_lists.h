// The bone files of a run, one per settings file, read one after the other
// as one list: a sysop in several networks has a list and a settings file
// for each, and one set of files that gets them all. The lines are
// numbered on from one list to the next, so that one number names one
// line of one list for the whole run, and whatever keeps lines keeps them
// as it does for one list.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arealist/area_choice.h"
#include "arealist/area_entry.h"
#include "settings/settings.h"

struct BoneList {
  std::string path;
  const Settings* settings;
  std::string config;  // the settings file that names it
  std::uint64_t lines_before = 0;  // the run's number of its line 1, less one
  std::uint32_t base_directory = 0;
};

class BoneLists {
 public:
  // The list of `settings`, its BONE, of the settings file `config`;
  // `settings` must outlive the lists.
  void add(const Settings& settings, const std::string& config = {});

  // Counts the lines of every list but the last, so that the next one's
  // lines are numbered on. Returns the problem state; `failed` names the
  // list that could not be read.
  int number_lines(std::string& failed);

  std::size_t size() const { return lists_.size(); }
  const BoneList& operator[](std::size_t at) const { return lists_[at]; }
  const Settings& settings_of(const AreaEntry& entry) const { return *lists_[entry.list].settings; }

  // The list that the run's line `line` is a line of.
  std::size_t list_of_line(std::uint64_t line) const;

  // Which message base directory a list's SQPATH names, without regard to
  // case: 0 for the first list's, else the index of the first list with it.
  std::uint32_t base_directory(std::uint32_t list) const { return lists_[list].base_directory; }

 private:
  std::vector<BoneList> lists_;
};

// Whether a SKIP line of the settings leaves the area of this tag out.
bool skips(const Settings& settings, std::string_view tag);

// Reads the area entries of every list in turn, with the run's line
// numbers and the index of their list, but for those that their list's
// SKIP lines leave out.
class ListsReader {
 public:
  // `lists`, `choice` and `file_echo_lines` must outlive the reader; the
  // last is filled in when this reading reaches the end of the last list.
  explicit ListsReader(const BoneLists& lists, const AreaChoice* choice = nullptr,
                       FileEchoLines* file_echo_lines = nullptr)
      : lists_(lists), choice_(choice), filled_at_end_(file_echo_lines) {}

  // Opens the first list. Returns the problem state.
  int open() { return open_list(0); }

  // Reads the next chosen area's entry, going on to the next list at the
  // end of one. False when no area is left or a list failed.
  bool read_area_entry(AreaEntry& entry);

  // The problem state once reading stopped: a list that could not be
  // opened or read, or one longer than it was counted, which changed.
  int problem() const { return problem_; }
  // The path of the list that failed.
  const std::string& failed_path() const { return lists_[at_].path; }

  // Whether the open file is one of the lists.
  bool reads(std::FILE* file) const;

  // Reads the areas that their list's SKIP lines leave out too, as the
  // check that each SKIP pattern matches an area does.
  void keep_skipped() { keep_skipped_ = true; }

  // Reads as entries only the lines whose byte in `wanted`, by line number,
  // has `bit`, as the stages of an update whose plan decided the lines
  // each file gets; such a reading tells no file echo lines.
  void only_lines(const std::vector<std::uint8_t>* wanted, std::uint8_t bit) {
    wanted_ = wanted;
    wanted_bit_ = bit;
    if (bone_ != nullptr) bone_->only_lines(wanted, bit, lists_[at_].lines_before);
  }

 private:
  int open_list(std::size_t at);

  const BoneLists& lists_;
  const AreaChoice* choice_;
  FileEchoLines* filled_at_end_;
  FileEchoLines file_echo_lines_;
  std::size_t at_ = 0;
  std::unique_ptr<BoneReader> bone_;
  int problem_ = 0;
  const std::vector<std::uint8_t>* wanted_ = nullptr;
  std::uint8_t wanted_bit_ = 0;
  bool keep_skipped_ = false;
};
