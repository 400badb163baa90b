#include "host/side_by_side.h"

#include <cstdlib>

// Without threads the tasks run in turn, and nothing ever waits for
// another thread: a wait would never end.
bool runs_side_by_side() { return false; }

void run_side_by_side(const std::vector<std::function<void()>>& tasks,
                      const std::function<void()>& here) {
  for (const std::function<void()>& task : tasks) task();
  here();
}

struct SharedLock::State {};

SharedLock::SharedLock() = default;
SharedLock::~SharedLock() = default;

void SharedLock::lock() {}
void SharedLock::unlock() {}
void SharedLock::wait() { std::abort(); }
void SharedLock::wake_all() {}
