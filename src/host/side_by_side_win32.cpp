/*
 * Runs the tasks on Win32 threads and makes the shared lock from an SRW lock, taken only
 * exclusively, and a condition variable.
 */
#include "host/side_by_side.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

namespace {

DWORD WINAPI run_task(LPVOID task) {
  (*static_cast<const std::function<void()>*>(task))();
  return 0;
}

}  // namespace

void run_side_by_side(const std::vector<std::function<void()>>& tasks,
                      const std::function<void()>& here) {
  std::vector<HANDLE> threads;
  threads.reserve(tasks.size());
  for (const std::function<void()>& task : tasks) {
    // The thread gets the address of the caller's function object, not a copy. It stays valid
    // because this function returns only after the waits below.
    HANDLE thread = CreateThread(nullptr, 0, run_task,
                                 const_cast<std::function<void()>*>(&task), 0, nullptr);
    // The tasks wait for each other, so none can run in place of a thread.
    if (thread == nullptr) {
      std::fputs("talverin: the host could not start a thread\n", stderr);
      std::abort();
    }
    threads.push_back(thread);
  }
  here();
  for (HANDLE thread : threads) {
    // One wait for each handle, as a single WaitForMultipleObjects call takes 64 at most.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
}

struct SharedLock::State {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
};

SharedLock::SharedLock() : state_(std::make_unique<State>()) {}
SharedLock::~SharedLock() = default;

void SharedLock::lock() { AcquireSRWLockExclusive(&state_->lock); }
void SharedLock::unlock() { ReleaseSRWLockExclusive(&state_->lock); }

void SharedLock::wait() {
  // The 0 says that the lock is held exclusively, as lock() takes it.
  SleepConditionVariableSRW(&state_->changed, &state_->lock, INFINITE, 0);
}

void SharedLock::wake_all() { WakeAllConditionVariable(&state_->changed); }
