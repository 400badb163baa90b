// Replacing a file whole on POSIX hosts: flock on a lock file beside it,
// and rename over the old file.
#include "host/file_replacement.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/host_files.h"
#include "host/replacement_parts.h"
#include "host/side_by_side.h"

using namespace replacement;

namespace {

// The text a symbolic link holds.
bool read_link(const std::string& path, std::string& text) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      text.assign(buffer.data(), static_cast<std::size_t>(length));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The lock files this process holds, by their identity, so that a second
// stage on one file is told from another run.
struct LockIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const LockIdentity&) const = default;
};

std::vector<LockIdentity>& held_locks() {
  static std::vector<LockIdentity> held;
  return held;
}

// The stages take and let go of their locks side by side.
SharedLock& held_locks_lock() {
  static SharedLock lock;
  return lock;
}

bool holds_lock(const LockIdentity& identity) {
  LockGuard guard(held_locks_lock());
  return std::find(held_locks().begin(), held_locks().end(), identity) != held_locks().end();
}

}  // namespace

bool FileReplacement::find_target() {
  target_ = path_;
  // Links are followed as the host follows them, up to its own limit.
  for (int hops = 0;; ++hops) {
    struct stat info;
    if (lstat(target_.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::string link;
    if (hops == 40 || !read_link(target_, link)) {
      reason_ = "The file cannot be opened: " + std::string(std::strerror(ELOOP)) + ".";
      return false;
    }
    target_ = link[0] == '/' ? link : directory_of(target_) + "/" + link;
  }
  return take_paths_of_target();
}

bool FileReplacement::check() {
  exists_ = stream_ = false;
  target_ = path_;
  struct stat info;
  bool found = stat(path_.c_str(), &info) == 0;
  // A path through a file is told as the directory it lacks.
  if (!found && errno != ENOENT && errno != ENOTDIR) {
    reason_ = "The file cannot be opened: " + std::string(std::strerror(errno)) + ".";
    return false;
  }
  if (found && S_ISDIR(info.st_mode)) {
    reason_ = "It is a directory.";
    return false;
  }
  if (found && !S_ISREG(info.st_mode)) {
    exists_ = stream_ = true;
    return true;
  }
  if (!find_target()) return false;
  exists_ = found;
  if (!found) {
    reason_ = directory_problem(directory_);
    return reason_.empty() && names_beside_can_be_made();
  }
  // Some links (those of /proc) name no path that leads to the file.
  struct stat named;
  if (stat(target_.c_str(), &named) != 0 || named.st_dev != info.st_dev ||
      named.st_ino != info.st_ino) {
    reason_ = "The file cannot be replaced: the link to it names no path of a file.";
    return false;
  }
  // The second name that a run keeps the old file under while it puts its
  // files in place, which a run that died leaves, is the run's own.
  struct stat undo;
  bool undo_name = stat(undo_path_.c_str(), &undo) == 0 && undo.st_dev == info.st_dev &&
                   undo.st_ino == info.st_ino;
  if (info.st_nlink > (undo_name ? 2u : 1u)) {
    reason_ = hard_links(info.st_nlink - (undo_name ? 1 : 0));
    return false;
  }
  // A file without any write bit is one its owner keeps from change, and
  // root, whom access() lets write anything, keeps from change as well.
  if (access(target_.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0) {
    reason_ = "The file may not be written to.";
    return false;
  }
  reason_ = directory_problem(directory_);
  return reason_.empty() && names_beside_can_be_made();
}

bool FileReplacement::names_beside_can_be_made() {
  for (const std::string* path : {&lock_path_, &new_path_}) {
    struct stat info;
    if (lstat(path->c_str(), &info) != 0 && errno == ENAMETOOLONG) {
      reason_ = cannot_make_beside(directory_, std::strerror(ENAMETOOLONG));
      return false;
    }
  }
  return true;
}

bool FileReplacement::take_lock() {
  // An interruption removes the lock file once it is taken, and never
  // one that another run holds.
  bool go_on = hold_interruptions();
  struct Release {
    ~Release() { release_interruptions(); }
  } release;
  if (!go_on) {
    reason_ = kInterrupted;
    return false;
  }
  for (;;) {
    // Read only: a lock needs no more, and so a read-only lock file that
    // a run left is taken over as any other.
    int fd = open(lock_path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      reason_ = cannot_make_beside(directory_, std::strerror(errno));
      return false;
    }
    struct stat held;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int error = errno;
      bool ours = fstat(fd, &held) == 0 && holds_lock({held.st_dev, held.st_ino});
      close(fd);
      reason_ = ours                  ? std::string(kEarlierStage)
                : error == EWOULDBLOCK ? std::string(kBusy)
                                       : cannot_make_beside(directory_, std::strerror(error));
      return false;
    }
    // A run that is done removes its lock file: the one locked must still
    // be the one of this name, or another run may be holding a newer one.
    struct stat named;
    if (fstat(fd, &held) == 0 && stat(lock_path_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      lock_ = fd;
      {
        LockGuard guard(held_locks_lock());
        held_locks().push_back({held.st_dev, held.st_ino});
      }
      tidy_lock_ = tidy_lock(lock_path_);
      break;
    }
    close(fd);
  }
  return true;
}

void FileReplacement::release_lock() {
  if (lock_ == kNoHandle) return;
  int fd = static_cast<int>(lock_);
  struct stat held;
  if (fstat(fd, &held) == 0) {
    LockGuard guard(held_locks_lock());
    std::vector<LockIdentity>& locks = held_locks();
    auto found = std::find(locks.begin(), locks.end(), LockIdentity{held.st_dev, held.st_ino});
    if (found != locks.end()) locks.erase(found);
  }
  hold_interruptions();
  tidy_done(tidy_lock_);
  tidy_lock_ = nullptr;
  unlink(lock_path_.c_str());
  release_interruptions();
  close(fd);
  lock_ = kNoHandle;
}

namespace {

// Makes the directory's names reach the disk; true too where the host
// cannot sync a directory.
bool sync_directory(const std::string& directory) {
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool synced = fd >= 0 && (fsync(fd) == 0 || errno == EINVAL);
  if (fd >= 0) close(fd);
  return synced;
}

}  // namespace

bool FileReplacement::write_copy_of_old(const std::string& path) {
  // Made afresh beside it, then renamed over the copy before: the copy is
  // the whole old file or the one before.
  std::string made = path + kNewSuffix;
  unlink(made.c_str());
  if (!hold_interruptions()) {
    release_interruptions();
    reason_ = kInterrupted;
    return false;
  }
  int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  int error = errno;
  TidyEntry* tidy = fd >= 0 ? tidy_new_file(made, "") : nullptr;
  release_interruptions();
  std::FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (fd >= 0 && out == nullptr) {
    error = errno;
    close(fd);
  }
  bool kept = out != nullptr;
  if (kept) {
    struct stat old_info;
    if (fstat(fileno(old_), &old_info) == 0) fchmod(fileno(out), old_info.st_mode & 07777);
    std::setvbuf(out, nullptr, _IONBF, 0);
    kept = copy_part(old_, 0, kToTheEnd, out) && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
    error = errno;
    kept = std::fclose(out) == 0 && kept;
    kept = kept && rename(made.c_str(), path.c_str()) == 0;
    if (!kept && error == 0) error = errno;
  }
  hold_interruptions();
  if (!kept && fd >= 0) unlink(made.c_str());
  tidy_done(tidy);
  release_interruptions();
  if (kept && !sync_directory(directory_)) {
    kept = false;
    error = errno;
  }
  if (!kept)
    reason_ = "The previous bytes cannot be kept in \"" + path + "\": " + std::strerror(error) +
              ".";
  return kept;
}

bool FileReplacement::replaceable_now() { return true; }

bool FileReplacement::keep_old_for_undo() {
  // A second name for the old file, which the rename then leaves it under;
  // where the file system has no hard links, a copy.
  unlink(undo_path_.c_str());
  if (!hold_interruptions()) {
    release_interruptions();
    reason_ = kInterrupted;
    return false;
  }
  bool linked = link(target_.c_str(), undo_path_.c_str()) == 0;
  if (linked) tidy_undo_ = tidy_new_file(undo_path_, "");
  release_interruptions();
  if (!linked && !write_copy_of_old(undo_path_)) return false;
  if (!linked) {
    hold_interruptions();
    tidy_undo_ = tidy_new_file(undo_path_, "");
    release_interruptions();
  }
  undo_kept_ = true;
  return true;
}

bool FileReplacement::put_old_back(std::string& why) {
  // The old file goes back under its name in one step; a file that did
  // not exist is removed again.
  bool back = undo_kept_ ? rename(undo_path_.c_str(), target_.c_str()) == 0
                         : unlink(target_.c_str()) == 0 || errno == ENOENT;
  why = std::strerror(errno);
  return sync_directory(directory_) && back;
}

FileReplacement::Start FileReplacement::start_new(std::uint64_t copy_old) {
  if (stream_) {
    new_ = open_for_appending(target_);
    return new_ != nullptr ? Start::kStarted : Start::kCannotMake;
  }
  // A new file left by a run that died is removed first; the file is made
  // afresh, so that no link planted under its name is followed.
  unlink(new_path_.c_str());
  if (!hold_interruptions()) {
    release_interruptions();
    reason_ = kInterrupted;
    return Start::kCannotMake;
  }
  int fd = open(new_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  int error = errno;
  if (fd >= 0) tidy_new_ = tidy_new_file(new_path_, path_);
  release_interruptions();
  if (fd < 0) {
    reason_ = cannot_make_beside(directory_, std::strerror(error));
    return Start::kCannotMake;
  }
  made_new_ = true;
  struct stat old_info;
  if (old_ != nullptr && fstat(fileno(old_), &old_info) == 0) {
    // Only the owner's own process or a privileged one may give a file to
    // someone else; the mode is set after, as a change of owner clears
    // some of its bits.
    if (fchown(fd, old_info.st_uid, old_info.st_gid) != 0) {
      // The file stays the process's own.
    }
    fchmod(fd, old_info.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  new_ = fdopen(fd, "wb");
  if (new_ == nullptr) {
    close(fd);
    reason_ = cannot_make_beside(directory_, std::strerror(errno));
    return Start::kCannotMake;
  }
  // What is written goes to the descriptor at once, so that the sync
  // before the rename sees all of it.
  std::setvbuf(new_, nullptr, _IONBF, 0);
  if (copy_old > 0 && old_ != nullptr && !copy_part(old_, 0, copy_old, new_))
    return Start::kCannotCopy;
  return Start::kStarted;
}

bool FileReplacement::commit() {
  bool written = std::fflush(new_) == 0;
  if (!stream_ && written && fsync(fileno(new_)) != 0) {
    written = false;
    reason_ = "The new file could not be written to the disk: " + std::string(std::strerror(errno)) +
              ".";
  }
  written = std::fclose(new_) == 0 && written;
  new_ = nullptr;
  if (stream_ || !written) {
    if (!written) abandon();
    replaced_ = written;
    return written;
  }
  if (keeps_backup_ && exists_ && !write_copy_of_old(backup_path_)) {
    abandon();
    return false;
  }
  if (keeps_undo_ && exists_ && !keep_old_for_undo()) {
    abandon();
    return false;
  }
  close_files();
  tidy_putting_in_place(tidy_new_);
  if (rename(new_path_.c_str(), target_.c_str()) != 0) {
    reason_ = "The new file could not be put in its place: " + std::string(std::strerror(errno)) +
              ".";
    abandon();
    return false;
  }
  made_new_ = false;
  replaced_ = true;
  tidy_put_in_place(tidy_new_);
  tidy_new_ = nullptr;
  // The rename itself reaches the disk with the directory.
  bool synced = sync_directory(directory_);
  if (!keeps_undo_) release_lock();
  if (!synced) reason_ = "The new file is in place, but it may not have reached the disk.";
  return synced;
}
