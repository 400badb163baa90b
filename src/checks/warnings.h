// Warnings about the areas of a run that are not about one reader: tags
// that repeat, message bases that two areas share, short names DOS cannot
// use, tags other systems may read in another code page, and areas left
// out of both tosser files. They go to standard error and change nothing
// that is written and not the exit status.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "arealist/area_entry.h"
#include "arealist/bone_lists.h"
#include "arealist/tag8.h"
#include "checks/warning_count.h"
#include "settings/settings.h"

// Which areas the files of a run get, as their formats tell.
struct AreaReach {
  // Some file gets an area of this tag.
  std::function<bool(std::string_view tag)> written;
  // Some file names the message base of an area of this tag.
  std::function<bool(std::string_view tag)> base_named;
};

class Warnings {
 public:
  // `lists` are the run's lists, whose lines the warnings name.
  Warnings(const BoneLists& lists, AreaReach reach) : lists_(lists), reach_(std::move(reach)) {}

  // Stages are known by the index of their output file. The areas of the
  // bone file are recorded by the first stage that reads them, and their
  // short names checked by the first that names their bases; each call
  // below from another stage is passed over. Stages may call side by side,
  // each from a thread of its own: what the run reports is what the first
  // stage alone found, as when they run one after another.

  // An area a stage writes, with the short name of its tag: its tag bytes,
  // its record and its short name.
  void check_area(int stage, const AreaEntry& entry, const ShortName& name) {
    check_tag_bytes(stage, entry);
    record_area(stage, entry, name);
    check_short_name(stage, entry, name.tag8);
  }
  // An area a stage leaves out, whose message base another file may still
  // name.
  void check_area_left_out(int stage, const AreaEntry& entry);
  // An area a stage writes without its message base: recorded only.
  void record_area_without_base(int stage, const AreaEntry& entry);
  // Counts a tag with a byte outside printable ASCII.
  void check_tag_bytes(int stage, const AreaEntry& entry) {
    if (WarningCount* found = eight_bit_tags_.of(stage)) count_tag_bytes(*found, entry);
  }
  // Counts an area left out of the Squish and SqaFix files, once.
  void leave_out_of_tosser_files(int stage, const AreaEntry& entry);

  // For --update, where the plan reads every area before the stages and
  // gives each new area a base of its own: each bone line that repeats an
  // earlier line's tag (of its own list or an earlier one), and the name of
  // each new message base.
  void plan_decides_bases();
  void check_repeat(const AreaEntry& entry, std::uint64_t first_line, std::string_view first_tag);
  void check_new_base_name(const AreaEntry& entry, std::string_view name);
  // The stage number the plan uses for what it checks itself, and the
  // most stages a run has.
  static constexpr int kPlan = -2;
  static constexpr int kMostStages = 8;

  // When the stages ran side by side and a list failed that of `stage`:
  // what the stages after it found is passed over, as if they had not run.
  void forget_stages_after(int stage);

  // For the readings of the bone file: the file echo lines of the list,
  // filled in by the first reading that reaches its end.
  FileEchoLines* file_echo_lines() { return &file_echo_lines_; }

  // Prints the warnings, one line each, in two parts: what comes before the
  // warnings of each format's entries, and the short names, after them.
  // The tags of the areas named are read again from the bone file.
  void report_areas(std::FILE* out);
  void report_short_names(std::FILE* out) const;

 private:
  // What one kind of check finds, kept by the first stage that makes the
  // check. Each stage keeps what it finds until an earlier stage is known
  // to make the check too; once the stages have ended, the earliest
  // stage's is the run's.
  template <typename Found>
  class FirstStageFinds {
   public:
    // Where the stage puts what it finds; nullptr when an earlier stage
    // makes the check.
    Found* of(int stage) {
      Slot& own = slots_[slot_of(stage)];
      // Once it knows, a stage looks at its own slot only, which no other
      // thread writes.
      if (own.dropped) return nullptr;
      int earliest = earliest_.load(std::memory_order_relaxed);
      while (stage < earliest &&
             !earliest_.compare_exchange_weak(earliest, stage, std::memory_order_relaxed)) {
      }
      if (stage <= earliest) return &own.found;
      own.found = Found{};
      own.dropped = true;
      return nullptr;
    }
    // Once the stages have ended: whether a stage made the check, and what
    // the earliest found (nothing, kept for the plan, when none did).
    bool made() const { return earliest_.load() != kNoStage; }
    Found& found() { return slots_[slot_of(made() ? earliest_.load() : kPlan)].found; }
    const Found& found() const { return slots_[slot_of(made() ? earliest_.load() : kPlan)].found; }
    void forget_stages_after(int stage) {
      if (earliest_.load() > stage) earliest_ = kNoStage;
    }

   private:
    static constexpr int kNoStage = INT_MAX;
    static std::size_t slot_of(int stage) { return static_cast<std::size_t>(stage - kPlan); }
    // A cache line of its own each, so that a stage's counting does not
    // slow the others' looks.
    struct alignas(64) Slot {
      Found found;
      bool dropped = false;
    };
    alignas(64) std::atomic<int> earliest_{kNoStage};
    Slot slots_[kMostStages - kPlan];
  };

  // One area of the bone file: its short name in upper case, packed into a
  // number, its tag in upper case as a hash, and its line, in 16 bytes, so
  // that memory stays small per area.
  struct AreaRecord {
    std::uint64_t name;
    std::uint32_t tag_hash;
    std::uint32_t line;
  };
  static constexpr std::uint64_t kLastRecordedLine = 0xFFFFFFFFu;
  struct Records {
    std::vector<AreaRecord> areas;
    bool past_last_line = false;  // areas after kLastRecordedLine
  };

  // The first of the bone file's lines with a tag that a later line
  // repeats, and the first such later line.
  struct Repeats {
    std::uint64_t count = 0;
    std::uint64_t first_line = 0;
    std::uint64_t line = 0;
    std::string first_tag;
    std::string tag;
  };

  // The calls of the stages that do not record or check are passed over
  // here, without a call.
  void record_area(int stage, const AreaEntry& entry, const ShortName& name) {
    if (Records* records = records_.of(stage)) add_record(*records, entry, name);
  }
  void check_short_name(int stage, const AreaEntry& entry, std::string_view name) {
    if (WarningCount* found = bad_short_names_.of(stage)) count_short_name(*found, entry, name);
  }
  // A short name for an area that the stage derives none for.
  ShortName& other_name(int stage) {
    return other_names_[static_cast<std::size_t>(stage - kPlan)].name;
  }
  void add_record(Records& records, const AreaEntry& entry, const ShortName& name);
  void report_list_repeats(std::FILE* out) const;
  void count_short_name(WarningCount& found, const AreaEntry& entry, std::string_view name);
  static void count_tag_bytes(WarningCount& found, const AreaEntry& entry);
  static void group_by_name(AreaRecord* begin, AreaRecord* end, int shift);
  void report_repeats_and_clashes(std::FILE* out);

  const BoneLists& lists_;
  AreaReach reach_;
  FirstStageFinds<Records> records_;
  struct alignas(64) OtherName {
    ShortName name;
  };
  OtherName other_names_[kMostStages - kPlan];
  Repeats repeats_;
  // For --update: the areas of a list that an earlier list has, by their
  // lines and that list's line, the first few with their tag.
  struct ListRepeat {
    std::uint64_t line;
    std::uint64_t first_line;
    std::string tag;
  };
  std::vector<ListRepeat> list_repeats_;
  std::uint64_t list_repeat_count_ = 0;
  FileEchoLines file_echo_lines_;
  FirstStageFinds<WarningCount> eight_bit_tags_;
  FirstStageFinds<WarningCount> left_out_of_tosser_files_;
  FirstStageFinds<WarningCount> bad_short_names_;
};
