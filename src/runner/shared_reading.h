// One reading of the run's lists for every stage: the entries are read and
// split, the short names of their tags derived, and what the plan decided
// for each found, once, on the reading's own thread, into batches that
// each stage goes through at its own pace on its own thread; a batch is
// read into again once every stage has passed it. So the stages see one
// list, even one that changes during the run, and the memory held stays a
// few batches.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "arealist/area_entry.h"
#include "arealist/bone_lists.h"
#include "arealist/repeated_tags.h"
#include "host/side_by_side.h"
#include "plan/plan.h"
#include "stages/stage.h"

class SharedReading final : public EntrySource {
 public:
  // For the stages of output files `0` to `files - 1`; the others of
  // ListsReader as it takes them. Each of the files must either read to the
  // end or leave(). The reading holds at most `batches` batches at once; one
  // with room for the whole list can be read before any stage reads, on
  // one thread.
  SharedReading(const BoneLists& lists, const AreaChoice* choice, int files,
                std::size_t batches = 8, FileEchoLines* file_echo_lines = nullptr);

  // As ListsReader::only_lines; before open().
  void only_lines(const std::vector<std::uint8_t>* wanted, std::uint8_t bits);
  // Before open(): each entry's files and base as the plan of an update
  // decided them.
  void decide_with(AreaPlan* plan) { plan_ = plan; }
  // Before open(): whether each entry's tag repeats an earlier line's, as
  // `repeats` found the list's repeats.
  void find_repeats_with(RepeatedTags* repeats) { repeats_ = repeats; }

  // Opens the first list, before any stage reads. Returns the problem
  // state, which every stage then meets at its start.
  ReadProblem open();
  ReadProblem open_problem() const override { return open_problem_; }

  // Reads the lists to their end, or to a failure, on the calling thread,
  // while the stages take the entries. Stops early when every stage left.
  void read_all();

  // For the stage of `file`: its next entry, valid until its next call.
  // False when no entry is left or a list failed.
  bool next(int file, AreaEntry& entry) override;
  // The stage of `file` reads no further; it may be called again.
  void leave(int file) override;
  // The problem state that the stage of `file` met: the reading's when it
  // read to the end, else what opening the list gave.
  ReadProblem problem_of(int file) override;

  // Once read_all() has returned: the problem state of the whole reading,
  // and the path of the list that failed.
  ReadProblem problem() const { return problem_; }
  const std::string& failed_path() const override { return reader_.failed_path(); }

  // Whether the open file is one of the lists.
  bool reads(std::FILE* file) override;

  // Once the reading has ended: whether it read the list whose repeats
  // were found.
  bool same_as_repeats_found() const override {
    return repeats_ == nullptr || digest_ == repeats_->digest();
  }

 private:
  // The entries of one batch, their texts kept in `text` and the views of
  // `entries` made when the batch is full; on cache lines of its own, since
  // the batch being filled changes at every entry while the stages read the
  // others.
  struct alignas(64) Batch {
    std::vector<AreaEntry> entries;
    std::string text;
    struct Place {
      std::size_t tag_at, description_at, text_at, written_tag_at, tag8_at, base_at;
    };
    std::vector<Place> places;
    int readers_left = 0;  // the stages that have yet to pass it
  };
  // Where one stage stands, on a cache line of its own: each stage moves
  // on at every entry, and would otherwise slow the others down.
  struct alignas(64) Stage {
    std::uint64_t batch = 0;  // the number of the batch in hand
    std::size_t next = 0;     // its next entry
    bool holds = false;       // whether it holds that batch
    bool left = false;
    bool at_end = false;
  };

  // Reads entries into the batch until it is full; false when the lists
  // have no more.
  bool fill(Batch& batch);
  void pass(Stage& stage);

  ListsReader reader_;
  SharedLock reader_lock_;  // guards reader_ against reads() while it reads
  AreaPlan* plan_ = nullptr;
  RepeatedTags* repeats_ = nullptr;
  ListDigest digest_;  // of the entries read, as the repeats were found
  // Looked at by every stage at every entry, and set when the reading is
  // made: on a cache line apart from what the reader changes as it reads.
  alignas(64) std::vector<Batch> batches_;
  std::vector<Stage> stages_;
  alignas(64) SharedLock lock_;  // guards what follows
  int reading_stages_;
  std::uint64_t published_ = 0;  // batches filled
  bool done_ = false;
  ReadProblem open_problem_ = ReadProblem::kNone;
  ReadProblem problem_ = ReadProblem::kNone;
};
