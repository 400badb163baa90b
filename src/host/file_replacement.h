// Replacing a file whole. The new content (the old bytes, then what is
// added) is written to a file beside the old one, flushed to the disk and
// renamed over it in one step, so that a reader sees the old file or the
// new one and never a part of either. One run at a time may replace a
// file: a lock beside it, which the host drops when the process dies, keeps
// a second run off.
//
// A device or pipe has no content to replace: it takes the text as it
// comes, without a lock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/interrupts.h"

class FileReplacement {
 public:
  // The file of this path; a symbolic link is followed to the file it
  // names, which is the one replaced.
  explicit FileReplacement(const std::string& path);
  // Removes a new file not put in place and releases the lock.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // True when the file could be replaced, as far as can be told without
  // taking the lock or making any file; else reason() says why not.
  bool check();

  // Once check() has found the file: the new file and lock beside it that
  // a run that did not finish left (or that one running now holds), which
  // the next run removes.
  std::vector<std::string> left_beside() const;
  // Once check() has found the file: the names of the lock and the new
  // file that a run makes beside it (empty for a device or a directory).
  const std::string& lock_path() const { return lock_path_; }
  const std::string& new_path() const { return new_path_; }
  // The name the previous bytes keep with keep_backup().
  const std::string& backup_path() const { return backup_path_; }
  // The name the old file keeps with keep_undo().
  const std::string& undo_path() const { return undo_path_; }

  // Before the new file takes the old one's place, the old bytes are
  // written under backup_path() and reach the disk, replacing what that
  // held; a file that did not exist has none.
  void keep_backup() { keeps_backup_ = true; }

  // Takes the lock. False when another run holds it or it cannot be made;
  // reason() says which. A lock or new file left by a dead run is taken
  // over.
  bool lock();
  bool locked() const { return lock_ != kNoHandle || stream_; }

  // The file replaced: the path with its symbolic links followed.
  const std::string& target() const { return target_; }
  // True when the old file exists (once check() or lock() looked).
  bool exists() const { return exists_; }
  // True when it is a device or pipe, which takes text as it comes.
  bool is_stream() const { return stream_; }

  // Opens the old file for reading (nothing when there is none). False
  // when it exists but cannot be opened.
  bool open_old();
  // The old file, for reading; nullptr when there is none.
  std::FILE* old_file() const { return old_; }

  // Makes the new file, with the old one's permission bits (and owner and
  // group where that is allowed), and copies the first `copy_old` bytes of
  // the old content into it (all of them with kToTheEnd).
  enum class Start { kStarted, kCannotMake, kCannotCopy };
  Start start_new(std::uint64_t copy_old);
  // Copies the old content from its byte `at` on to the end of the new
  // file. False after an error.
  bool copy_old_from(std::uint64_t at);
  // The new file, to append to; nullptr before start_new().
  std::FILE* new_file() const { return new_; }

  // Whether the old file can be put out of its place now, as far as the
  // host can tell before it does: on Windows a program that holds it open
  // without sharing its deletion keeps it there. False, with the reason,
  // when it cannot.
  bool replaceable_now();

  // commit() keeps the old file under undo_path() (a file that did not
  // exist has none), and the lock, until undo() puts it back or
  // forget_undo() lets it go: so that an update whose later file cannot be
  // put in place puts back the ones before it.
  void keep_undo() { keeps_undo_ = true; }
  // Puts the old file back in place of the new one (removes the new one
  // when there was none), and releases the lock. False, with the reason,
  // when it cannot: the old bytes are then under undo_path().
  bool undo();
  // Removes the old file kept, and releases the lock.
  void forget_undo();

  // Flushes the new file to the disk and puts it in place of the old one,
  // then releases the lock. False when any of it failed: the old file is
  // then as it was, and reason() may say why.
  bool commit();
  // Removes the new file and releases the lock: the old file stays as it
  // is.
  void abandon();
  // True once commit() put the new content in place.
  bool replaced() const { return replaced_; }

  // Why the last step failed: one sentence, or empty.
  const std::string& reason() const { return reason_; }
  // Whether it is left as it is because another run of talverin holds it,
  // or another program holds it open.
  bool busy() const;
  bool open_elsewhere() const;
  // For a stage that finds the old file's content such that it must not
  // be replaced: says why, for reason().
  void refuse(const std::string& reason) { reason_ = reason; }
  // For a file that an earlier stage of the run writes, under this name or
  // another: says so, for reason().
  void refuse_as_earlier_stages();
  // For a file whose name is the lock, the new file, the backup or the
  // kept old file that the run makes beside the output `other`: says so,
  // for reason().
  void refuse_as_lock_of(const std::string& other);
  void refuse_as_new_file_of(const std::string& other);
  void refuse_as_backup_of(const std::string& other);
  void refuse_as_undo_of(const std::string& other);

 private:
  static constexpr std::intptr_t kNoHandle = -1;

  bool find_target();
  // False, with the reason, when the host could not make the lock or the
  // new file beside the target under their longer names.
  bool names_beside_can_be_made();
  // The directory, lock and new file of the target found; false when the
  // target is no longer the one the lock is held for.
  bool take_paths_of_target();
  // Takes the lock file of the target found, the host's way; false, with
  // the reason, when another run holds it or it cannot be made.
  bool take_lock();
  // Writes the old file's bytes under `path` (backup_path(), or where a
  // host cannot keep the old file itself, undo_path()), the host's way, and
  // makes them reach the disk; false, with the reason, when it cannot.
  bool write_copy_of_old(const std::string& path);
  // For keep_undo(): keeps the old file under undo_path(), the host's way,
  // before the new file takes its place; false, with the reason, when it
  // cannot.
  bool keep_old_for_undo();
  // For undo(): the old file back under its name, or the new one removed
  // where there was none, the host's way; false, with the system's reason
  // in `why`, when it cannot.
  bool put_old_back(std::string& why);
  void release_lock();
  void close_files();

  std::string path_;
  std::string target_;
  std::string directory_;  // of the target, where the new file is made
  std::string lock_path_;
  std::string new_path_;
  std::string backup_path_;
  std::string undo_path_;
  bool keeps_backup_ = false;
  bool keeps_undo_ = false;
  bool undo_kept_ = false;  // the old file is under undo_path_
  bool exists_ = false;
  bool stream_ = false;  // a device or pipe, written as it is
  bool made_new_ = false;  // the new file exists and is this run's
  bool replaced_ = false;
  std::intptr_t lock_ = kNoHandle;  // a descriptor, or a Windows handle
  std::FILE* old_ = nullptr;
  std::FILE* new_ = nullptr;
  std::string reason_;
  // What an interruption removes of this run's files.
  TidyEntry* tidy_lock_ = nullptr;
  TidyEntry* tidy_new_ = nullptr;
  TidyEntry* tidy_undo_ = nullptr;
};
