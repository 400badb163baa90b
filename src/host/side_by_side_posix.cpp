/*
 * Gives each task its own std::thread and joins them all, and builds the shared lock from a mutex
 * and a condition variable.
 */
#include "host/side_by_side.h"

#include <condition_variable>
#include <mutex>
#include <thread>

void run_side_by_side(const std::vector<std::function<void()>>& tasks,
                      const std::function<void()>& here) {
  std::vector<std::thread> threads;
  threads.reserve(tasks.size());
  for (const std::function<void()>& task : tasks) threads.emplace_back(task);
  here();
  for (std::thread& thread : threads) thread.join();
}

struct SharedLock::State {
  std::mutex mutex;
  std::condition_variable changed;
};

SharedLock::SharedLock() : state_(std::make_unique<State>()) {}
// Defined here because unique_ptr can delete State only where its type is complete.
SharedLock::~SharedLock() = default;

void SharedLock::lock() { state_->mutex.lock(); }
void SharedLock::unlock() { state_->mutex.unlock(); }

void SharedLock::wait() {
  // Adopts the mutex the caller already holds; locking it again would be undefined.
  std::unique_lock<std::mutex> locked(state_->mutex, std::adopt_lock);
  state_->changed.wait(locked);
  // Keeps the destructor from unlocking, so the caller still holds the lock on return.
  locked.release();
}

void SharedLock::wake_all() { state_->changed.notify_all(); }
