// Replacing a file whole on Windows: a lock file that the host removes when
// its handle closes, and ReplaceFile, which keeps the old file's attributes.
#include "host/file_replacement.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "host/host_files.h"
#include "host/replacement_parts.h"
#include "host/side_by_side.h"
#include "host/win32_names.h"

using namespace replacement;

namespace {

// Where the content goes when the old file is gone and the new one cannot
// take its name.
constexpr const char* kSavedSuffix = ".talverin-saved";
// How often a lock file that the host is removing is tried again, a
// millisecond apart, before the run counts it as held.
constexpr int kLockTries = 1000;

std::string error_text(DWORD error) {
  char* text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                             result.back() == ' ' || result.back() == '.'))
    result.pop_back();
  return result;
}

HANDLE handle_of(std::FILE* file) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))); }

// The locks this process holds, by their full names in upper case, so
// that a second stage on one file is told from another run.
std::vector<std::string>& held_locks() {
  static std::vector<std::string> held;
  return held;
}

// The stages take and let go of their locks side by side.
SharedLock& held_locks_lock() {
  static SharedLock lock;
  return lock;
}

}  // namespace

bool FileReplacement::find_target() {
  // The lock and the new file are named from the name the host opens, so
  // that runs that spell one file two ways meet at one lock.
  target_ = resolved_name(path_);
  DWORD attributes = GetFileAttributesA(target_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // A symbolic link: the file it names is the one replaced.
    HANDLE file = CreateFileA(target_.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      std::string final_path(MAX_PATH, '\0');
      for (;;) {
        DWORD length = GetFinalPathNameByHandleA(file, final_path.data(),
                                                 static_cast<DWORD>(final_path.size()), 0);
        if (length == 0) break;
        if (length < final_path.size()) {
          final_path.resize(length);
          // The name comes as "\\?\C:\..." or "\\?\UNC\server\...".
          if (final_path.rfind("\\\\?\\UNC\\", 0) == 0)
            final_path = "\\\\" + final_path.substr(8);
          else if (final_path.rfind("\\\\?\\", 0) == 0)
            final_path.erase(0, 4);
          target_ = final_path;
          break;
        }
        final_path.resize(length + 1);
      }
      CloseHandle(file);
    }
  }
  return take_paths_of_target();
}

bool FileReplacement::check() {
  if (!find_target()) return false;
  exists_ = stream_ = false;
  HANDLE file = CreateFileA(target_.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      reason_ = directory_problem(directory_);
      return reason_.empty() && names_beside_can_be_made();
    }
    reason_ = "The file cannot be opened: " + error_text(error) + ".";
    return false;
  }
  exists_ = true;
  BY_HANDLE_FILE_INFORMATION info;
  bool regular = GetFileType(file) == FILE_TYPE_DISK;
  bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!regular) {
    stream_ = true;
    return true;
  }
  if (!known) {
    reason_ = "The file cannot be opened.";
    return false;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    reason_ = "It is a directory.";
    return false;
  }
  if (info.nNumberOfLinks > 1) {
    reason_ = hard_links(info.nNumberOfLinks);
    return false;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    reason_ = "The file has the read-only attribute, which keeps it from change: clear it with "
              "attrib -r \"" + path_ + "\" to let talverin replace it.";
    return false;
  }
  reason_ = directory_problem(directory_);
  return reason_.empty() && names_beside_can_be_made();
}

namespace {

// A name of 255 characters at most, in a full path shorter than MAX_PATH:
// what the host's file calls take without a long-path prefix.
bool name_fits(const std::string& path) {
  std::size_t separator = path.find_last_of("\\/:");
  std::size_t name = separator == std::string::npos ? path.size() : path.size() - separator - 1;
  return name <= 255 && full_path(path).size() < MAX_PATH;
}

}  // namespace

bool FileReplacement::names_beside_can_be_made() {
  for (const std::string* path : {&lock_path_, &new_path_}) {
    if (!name_fits(*path)) {
      reason_ = cannot_make_beside(directory_, error_text(ERROR_FILENAME_EXCED_RANGE));
      return false;
    }
  }
  return true;
}

bool FileReplacement::take_lock() {
  // Nobody else may open the lock file while it is held, and it goes when
  // its handle closes, however the process ends.
  HANDLE lock = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  for (int tries = 0; tries < kLockTries; ++tries) {
    lock = CreateFileA(lock_path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    error = GetLastError();
    if (lock != INVALID_HANDLE_VALUE || error != ERROR_ACCESS_DENIED) break;
    // Denied: a directory of that name, which no run made; a read-only
    // file, which a run that died left (its lock is never read-only while
    // held) and is taken over as any such file; or the lock file of a run
    // that is just letting go of it, which the host is removing.
    DWORD attributes = GetFileAttributesA(lock_path_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      break;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
      SetFileAttributesA(lock_path_.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    else
      Sleep(1);
  }
  LockGuard guard(held_locks_lock());
  std::vector<std::string>& held = held_locks();
  std::string key = name_key(lock_path_);
  if (lock == INVALID_HANDLE_VALUE) {
    bool ours = std::find(held.begin(), held.end(), key) != held.end();
    bool removing = error == ERROR_ACCESS_DENIED && !is_directory(lock_path_);
    reason_ = ours ? std::string(kEarlierStage)
              : error == ERROR_SHARING_VIOLATION || removing
                  ? std::string(kBusy)
                  : cannot_make_beside(directory_, error_text(error));
    return false;
  }
  lock_ = reinterpret_cast<std::intptr_t>(lock);
  held.push_back(key);
  tidy_lock_ = tidy_lock(lock_path_);
  return true;
}

void FileReplacement::release_lock() {
  if (lock_ == kNoHandle) return;
  {
    LockGuard guard(held_locks_lock());
    std::vector<std::string>& held = held_locks();
    auto key = std::find(held.begin(), held.end(), name_key(lock_path_));
    if (key != held.end()) held.erase(key);
  }
  tidy_done(tidy_lock_);
  tidy_lock_ = nullptr;
  CloseHandle(reinterpret_cast<HANDLE>(lock_));
  lock_ = kNoHandle;
}

FileReplacement::Start FileReplacement::start_new(std::uint64_t copy_old) {
  if (stream_) {
    new_ = open_for_appending(target_);
    return new_ != nullptr ? Start::kStarted : Start::kCannotMake;
  }
  // A new file left by a run that died is removed first, read-only or not;
  // the file is made afresh.
  DWORD attributes = GetFileAttributesA(new_path_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
      SetFileAttributesA(new_path_.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    DeleteFileA(new_path_.c_str());
  }
  // Shared for deleting, so that an interruption can remove it while it is
  // open: the host then deletes it as the process ends.
  if (!hold_interruptions()) {
    release_interruptions();
    reason_ = kInterrupted;
    return Start::kCannotMake;
  }
  HANDLE made = CreateFileA(new_path_.c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = GetLastError();
  if (made != INVALID_HANDLE_VALUE) tidy_new_ = tidy_new_file(new_path_, path_);
  release_interruptions();
  int fd = made != INVALID_HANDLE_VALUE
               ? _open_osfhandle(reinterpret_cast<std::intptr_t>(made), _O_WRONLY | _O_BINARY)
               : -1;
  if (fd < 0 && made != INVALID_HANDLE_VALUE) CloseHandle(made);
  new_ = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
  if (new_ == nullptr) {
    reason_ = cannot_make_beside(directory_, made == INVALID_HANDLE_VALUE
                                                 ? error_text(error)
                                                 : std::string(std::strerror(errno)));
    if (fd >= 0) _close(fd);
    if (made != INVALID_HANDLE_VALUE) {
      DeleteFileA(new_path_.c_str());
      tidy_done(tidy_new_);
      tidy_new_ = nullptr;
    }
    return Start::kCannotMake;
  }
  made_new_ = true;
  std::setvbuf(new_, nullptr, _IONBF, 0);
  if (copy_old > 0 && old_ != nullptr && !copy_part(old_, 0, copy_old, new_))
    return Start::kCannotCopy;
  return Start::kStarted;
}

bool FileReplacement::write_copy_of_old(const std::string& path) {
  // Made afresh beside it, then moved over the copy before: the copy is the
  // whole old file or the one before.
  std::string made = path + kNewSuffix;
  DeleteFileA(made.c_str());
  if (!hold_interruptions()) {
    release_interruptions();
    reason_ = kInterrupted;
    return false;
  }
  HANDLE handle = CreateFileA(made.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = GetLastError();
  TidyEntry* tidy = handle != INVALID_HANDLE_VALUE ? tidy_new_file(made, "") : nullptr;
  release_interruptions();
  int fd = handle != INVALID_HANDLE_VALUE
               ? _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_BINARY)
               : -1;
  if (fd < 0 && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  std::FILE* out = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
  if (fd >= 0 && out == nullptr) _close(fd);
  bool kept = out != nullptr;
  if (kept) {
    std::setvbuf(out, nullptr, _IONBF, 0);
    kept = copy_part(old_, 0, kToTheEnd, out) && std::fflush(out) == 0 &&
           FlushFileBuffers(handle_of(out)) != 0;
    error = GetLastError();
    kept = std::fclose(out) == 0 && kept;
    kept = kept && MoveFileExA(made.c_str(), path.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!kept && error == 0) error = GetLastError();
  }
  hold_interruptions();
  if (!kept) DeleteFileA(made.c_str());
  tidy_done(tidy);
  release_interruptions();
  if (!kept)
    reason_ = "The previous bytes cannot be kept in \"" + path + "\": " + error_text(error) + ".";
  return kept;
}

bool FileReplacement::replaceable_now() {
  if (!exists_ || stream_) return true;
  // Opened as the replacement opens it: a program that has it open without
  // sharing its deletion (as a tosser's fopen does) makes this fail.
  HANDLE file = CreateFileA(target_.c_str(), GENERIC_READ | DELETE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return true;
  }
  DWORD error = GetLastError();
  reason_ = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                ? std::string(kOpenElsewhere)
                : "The file cannot be replaced now: " + error_text(error) + ".";
  return false;
}

bool FileReplacement::keep_old_for_undo() {
  // ReplaceFile itself keeps the old file under undo_path(), in the same
  // step: only a copy left by a run before is removed first.
  DeleteFileA(undo_path_.c_str());
  return true;
}

bool FileReplacement::put_old_back(std::string& why) {
  bool back = undo_kept_ ? MoveFileExA(undo_path_.c_str(), target_.c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0
                         : DeleteFileA(target_.c_str()) != 0;
  why = error_text(GetLastError());
  return back;
}

bool FileReplacement::commit() {
  bool written = std::fflush(new_) == 0;
  if (!stream_ && written && !FlushFileBuffers(handle_of(new_))) {
    written = false;
    reason_ = "The new file could not be written to the disk: " + error_text(GetLastError()) + ".";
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
  bool undo = keeps_undo_ && exists_;
  if (undo && !keep_old_for_undo()) {
    abandon();
    return false;
  }
  // The old file is closed first: it may not be replaced while it is open.
  FileIdentity old_identity = old_ != nullptr ? identity_of(handle_of(old_)) : FileIdentity{};
  // The attributes it has go to the new file too, whatever the host's
  // ReplaceFile keeps of them.
  DWORD attributes = exists_ ? GetFileAttributesA(target_.c_str()) : INVALID_FILE_ATTRIBUTES;
  close_files();
  tidy_putting_in_place(tidy_new_);
  auto move_into_place = [&] {
    return MoveFileExA(new_path_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  };
  // Replacing keeps the old file's attributes and access rights; with
  // keep_undo(), the old file itself under undo_path().
  std::string undo_name = undo ? full_path(undo_path_) : std::string();
  if (undo) {
    hold_interruptions();
    tidy_undo_ = tidy_new_file(undo_path_, "");
    release_interruptions();
  }
  bool replaced = exists_ ? ReplaceFileA(full_path(target_).c_str(), full_path(new_path_).c_str(),
                                         undo ? undo_name.c_str() : nullptr,
                                         REPLACEFILE_WRITE_THROUGH, nullptr, nullptr) != 0
                          : move_into_place();
  // A replacement that fails after taking the old file away has put it
  // under the undo name all the same.
  undo_kept_ = undo && (replaced || path_exists(undo_path_));
  if (!replaced) {
    DWORD error = GetLastError();
    // The replacement can fail after it has taken the old file away
    // (ERROR_UNABLE_TO_MOVE_REPLACEMENT): the new file, which holds the old
    // content too, is then the only copy, and goes in its place.
    bool old_kept = !exists_ || (old_identity.known && identity_of(target_) == old_identity);
    if (old_kept) {
      reason_ = "The new file could not be put in its place: " + error_text(error) + ".";
      if (undo_kept_) DeleteFileA(undo_path_.c_str());
      undo_kept_ = false;
      keeps_undo_ = false;
      tidy_done(tidy_undo_);
      tidy_undo_ = nullptr;
      abandon();
      return false;
    }
    if (!move_into_place()) {
      error = GetLastError();
      // The only copy stays, under a name that no later run removes.
      std::string saved = target_ + kSavedSuffix;
      bool moved = MoveFileExA(new_path_.c_str(), saved.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      made_new_ = false;
      replaced_ = true;  // the old file is gone all the same
      tidy_done(tidy_new_);
      tidy_new_ = nullptr;
      release_lock();
      reason_ = "The old file is gone and the new file could not be put in its place: " +
                error_text(error) + "; its content is in \"" + (moved ? saved : new_path_) +
                "\": give it the file's name.";
      return false;
    }
  }
  made_new_ = false;
  replaced_ = true;
  tidy_put_in_place(tidy_new_);
  tidy_new_ = nullptr;
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kKept) != 0) {
    DWORD now = GetFileAttributesA(target_.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & kKept) != (attributes & kKept))
      SetFileAttributesA(target_.c_str(), (now & ~kKept) | (attributes & kKept));
  }
  if (!keeps_undo_) release_lock();
  return true;
}
