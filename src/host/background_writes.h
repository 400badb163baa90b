// Writes the pieces of a file on a thread of its own, so that the host
// copies one piece into the file while the program makes the next: with
// long files, the copy costs about as much as making the text. The thread
// also has the disk start writing the file every few MiB, so that the sync
// at its end waits for the last few only. Hosts without threads here
// (Windows, built with win32 threads) write each piece at once.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

class BackgroundWrites {
 public:
  // Writes to `file`, which stays open.
  explicit BackgroundWrites(std::FILE* file);
  // Waits for the piece in hand.
  ~BackgroundWrites();
  BackgroundWrites(const BackgroundWrites&) = delete;
  BackgroundWrites& operator=(const BackgroundWrites&) = delete;

  // Writes `size` bytes from `data`, which must stay as they are until
  // wait() has returned. Only one piece is in hand at a time.
  void write(const char* data, std::size_t size);

  // Waits until the piece in hand is written. False when any write failed.
  bool wait();

 private:
  struct Thread;
  std::FILE* file_;
  std::unique_ptr<Thread> thread_;
  bool failed_ = false;
};
