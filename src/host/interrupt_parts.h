// What the hosts' interrupt handlers share: the entries of the files to
// remove, and the tidying up that walks them. Everything here may run in a
// signal handler: no lock, no memory taken, no buffered output.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

class TidyEntry {
 public:
  enum State : int { kToRemove, kPuttingInPlace, kInPlace, kDone };
  TidyEntry(const std::string& path, const std::string& shown, bool lock)
      : path(path), shown(shown), lock(lock) {}

  const std::string path;
  const std::string shown;  // how messages name the output; empty for a lock
  const bool lock;
  std::atomic<int> state{kToRemove};
  std::atomic<int> place{0};  // 1 for the first output put in place, ...
  TidyEntry* next = nullptr;
};

namespace interrupt {

// The host's part, async-signal-safe: removes an entry's file, true when
// it was there to remove; writes bytes to standard error.
bool remove_file(const TidyEntry& entry);
void write_error(const char* bytes, std::size_t size);
// Where the host hands an interruption to a thread that it interrupts:
// keeps it off the calling thread, and lets it in again.
void hold_off();
void let_in();

// Marks that an interruption is handled; false when one was already.
bool begin_handling();

// Removes every file the run made and has not put in place, and says which
// outputs were put in place.
void tidy_up();

}  // namespace interrupt
