// Work that runs side by side: each stage of a run makes and writes its
// file on a thread of its own while one thread reads the list for all of
// them. Each host starts its threads in its own way (the Windows build has
// no std::thread).
#pragma once

#include <functional>
#include <memory>
#include <vector>

// Runs each of `tasks` on a thread of its own and `here` on the calling
// thread, and returns when all of them have ended.
void run_side_by_side(const std::vector<std::function<void()>>& tasks,
                      const std::function<void()>& here);

// A lock that the threads of a run share, and a way to wait, with it held,
// until another thread has changed what it guards.
class SharedLock {
 public:
  SharedLock();
  ~SharedLock();
  SharedLock(const SharedLock&) = delete;
  SharedLock& operator=(const SharedLock&) = delete;

  void lock();
  void unlock();
  // With the lock held: lets go of it until another thread calls
  // wake_all(), then holds it again. It may also return without a call, so
  // the caller looks again at what it waits for.
  void wait();
  void wake_all();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Holds a shared lock for as long as it lives.
class LockGuard {
 public:
  explicit LockGuard(SharedLock& lock) : lock_(lock) { lock_.lock(); }
  ~LockGuard() { lock_.unlock(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  SharedLock& lock_;
};
