#include "host/background_writes.h"

#ifndef _WIN32
#include <fcntl.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Asks the disk to start writing what the file holds, without waiting. A
// file that is no regular one (a console in a dry run) refuses, harmlessly.
void start_write_back(std::FILE* file) {
#ifdef __linux__
  sync_file_range(fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
}

}  // namespace

// The piece in hand, guarded by the mutex, and the thread that writes it.
struct BackgroundWrites::Thread {
  std::mutex mutex;
  std::condition_variable changed;
  const char* data = nullptr;  // nullptr: no piece in hand
  std::size_t size = 0;
  bool failed = false;
  bool stop = false;
  std::thread writer;

  void write_pieces(std::FILE* file) {
    constexpr std::uint64_t kWriteBackPiece = 8 << 20;
    std::uint64_t not_written_back = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return data != nullptr || stop; });
      if (data == nullptr) return;
      lock.unlock();
      bool written = std::fwrite(data, 1, size, file) == size;
      not_written_back += size;
      if (not_written_back >= kWriteBackPiece) {
        start_write_back(file);
        not_written_back = 0;
      }
      lock.lock();
      failed = failed || !written;
      data = nullptr;
      changed.notify_all();
    }
  }
};
#else
struct BackgroundWrites::Thread {};
#endif

BackgroundWrites::BackgroundWrites(std::FILE* file) : file_(file) {
#ifndef _WIN32
  // Without a thread, each piece is written at once.
  try {
    thread_ = std::make_unique<Thread>();
    thread_->writer = std::thread(&Thread::write_pieces, thread_.get(), file);
  } catch (const std::system_error&) {
    thread_.reset();
  }
#endif
}

BackgroundWrites::~BackgroundWrites() {
#ifndef _WIN32
  if (thread_ == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(thread_->mutex);
    thread_->stop = true;
  }
  thread_->changed.notify_all();
  thread_->writer.join();
#endif
}

void BackgroundWrites::write(const char* data, std::size_t size) {
#ifndef _WIN32
  if (thread_ != nullptr) {
    wait();
    std::lock_guard<std::mutex> lock(thread_->mutex);
    thread_->data = data;
    thread_->size = size;
    thread_->changed.notify_all();
    return;
  }
#endif
  if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
}

bool BackgroundWrites::wait() {
#ifndef _WIN32
  if (thread_ != nullptr) {
    std::unique_lock<std::mutex> lock(thread_->mutex);
    thread_->changed.wait(lock, [&] { return thread_->data == nullptr; });
    failed_ = failed_ || thread_->failed;
  }
#endif
  return !failed_;
}
