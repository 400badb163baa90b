// The bone files of a run, one per settings file, read one after the other
// as one list: a sysop in several networks has a list and a settings file
// for each, and one set of files that gets them all. The lines are
// numbered on from one list to the next, so that one number names one
// line of one list for the whole run, and whatever keeps lines keeps them
// as it does for one list.
//
// Each list is opened once for the whole run, and every reading of it
// reads that one opening from its start: what the run decides from one
// reading holds for the next. A list that gives each byte once (a pipe, a
// terminal) is first copied whole to a scratch file, which the readings
// read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arealist/area_choice.h"
#include "arealist/area_entry.h"
#include "arealist/list_source.h"
#include "host/disk.h"
#include "settings/settings.h"

struct BoneList {
  std::string path;
  const Settings* settings;
  std::string config;  // the settings file that names it
  // The run's number of its line 1, less one; for a later list, once the
  // first reading of the run has counted the lines before it.
  std::uint64_t lines_before = 0;
  std::uint32_t base_directory = 0;
  // Where the settings file sets each value, when it was read from one.
  const SettingsNotes* notes = nullptr;
};

class BoneLists {
 public:
  static constexpr std::uint64_t kNotCounted = ~std::uint64_t{0};

  // The lists of a run that reads its files from `disk`, which outlives
  // them: the lists, and every other file the run reads.
  explicit BoneLists(const Disk& disk = host_disk()) : disk_(disk) {}
  const Disk& disk() const { return disk_; }
  ~BoneLists();
  BoneLists(const BoneLists&) = delete;
  BoneLists& operator=(const BoneLists&) = delete;

  // The list of `settings`, its BONE, of the settings file `config`;
  // `settings` must outlive the lists.
  void add(const Settings& settings, const std::string& config = {},
           const SettingsNotes* notes = nullptr);

  std::size_t size() const { return lists_.size(); }
  const BoneList& operator[](std::size_t at) const { return lists_[at]; }
  const Settings& settings_of(const AreaEntry& entry) const { return *lists_[entry.list].settings; }

  // The line of the run that the first line of the list after `at` is,
  // less one, once a reading has counted the lines of `at`.
  void set_lines_before(std::size_t at, std::uint64_t lines) { lists_[at].lines_before = lines; }

  // The list that the run's line `line` is a line of.
  std::size_t list_of_line(std::uint64_t line) const;

  // Which message base directory a list's SQPATH names, without regard to
  // case: 0 for the first list's, else the index of the first list with it.
  std::uint32_t base_directory(std::uint32_t list) const { return lists_[list].base_directory; }

  // The text of list `at`, opened at the first call, at its start; nullptr
  // when it cannot be opened or copied, which `problem` then says. The
  // lists keep it open and close it.
  std::FILE* text_of(std::size_t at, ReadProblem& problem) const;
  // The text of list `at` where a reading has opened it already, for
  // reading its bytes back where they lie; nullptr before.
  std::FILE* opened_text(std::size_t at) const { return opened_[at].source.text; }
  // How the run names list `at` once it is opened: the file a pattern
  // found, "pack.zip: MEMBER" for a member of an archive, else its path.
  const std::string& name(std::size_t at) const;
  // How list `at` was found and read when not as the file named as it is
  // (" (the newest of fsxinfo_*.zip)"); empty else.
  const std::string& how_read(std::size_t at) const { return opened_[at].source.how; }
  // What the run says of list `at`, after its path, when it refused it.
  const std::string& why_refused(std::size_t at) const { return opened_[at].source.why; }

  // Whether the open file is list `at`, however it is named.
  bool is_list(std::size_t at, std::FILE* file) const;

 private:
  struct Opened {
    ListSource source;
    bool tried = false;
  };
  const Disk& disk_;
  std::vector<BoneList> lists_;
  mutable std::vector<Opened> opened_;
};

// Whether a SKIP line of the settings leaves the area of this tag out.
bool skips(const Settings& settings, std::string_view tag);

// Whether a KEEP line of the settings makes the area of this tag the
// sysop's own.
bool keeps(const Settings& settings, std::string_view tag);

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

  // Reads from the start of the first list. Returns the problem.
  ReadProblem open() { return open_list(0); }

  // Reads the next chosen area's entry, going on to the next list at the
  // end of one. False when no area is left or a list failed.
  bool read_area_entry(AreaEntry& entry);

  // The problem once reading stopped: a list that could not be opened or
  // read, or one longer than it was counted, which changed.
  ReadProblem problem() const { return problem_; }
  // The path of the list that failed.
  const std::string& failed_path() const { return lists_[at_].path; }

  // Whether the open file is one of the lists.
  bool reads(std::FILE* file) const;

  // Reads the areas that their list's SKIP lines leave out too, as the
  // check that each SKIP pattern matches an area does.
  void keep_skipped() { keep_skipped_ = true; }

  // For the first reading of a run: counts the lines of each list into
  // `lists`, so that the next list is numbered on from it.
  void count_lines_into(BoneLists& lists) { counting_ = &lists; }

  // Reads as entries only the lines whose byte in `wanted`, by line number,
  // has `bit`, as the stages of an update whose plan decided the lines
  // each file gets; such a reading tells no file echo lines.
  void only_lines(const std::vector<std::uint8_t>* wanted, std::uint8_t bit) {
    wanted_ = wanted;
    wanted_bit_ = bit;
    if (bone_ != nullptr) bone_->only_lines(wanted, bit, lists_[at_].lines_before);
  }

  // The lines of the list being read so far, areas or not.
  std::uint64_t lines_read() const { return bone_ != nullptr ? bone_->lines_read() : 0; }

 private:
  ReadProblem open_list(std::size_t at);

  const BoneLists& lists_;
  const AreaChoice* choice_;
  FileEchoLines* filled_at_end_;
  FileEchoLines file_echo_lines_;
  std::size_t at_ = 0;
  std::unique_ptr<BoneReader> bone_;
  ReadProblem problem_ = ReadProblem::kNone;
  const std::vector<std::uint8_t>* wanted_ = nullptr;
  std::uint8_t wanted_bit_ = 0;
  bool keep_skipped_ = false;
  BoneLists* counting_ = nullptr;
};
