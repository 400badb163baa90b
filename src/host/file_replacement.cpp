/*
 * Holds the steps of a replacement that go through helpers instead of the host's own calls: the
 * sentences that refuse a file, the names beside the target, and the order in which undo, cleanup
 * and the lock's release happen. check() finds the target and has take_paths_of_target() derive
 * the names from it; lock() builds on that, and open_old(), start_new() and commit() follow. A
 * refusal is kept as its sentence in reason_, and busy() and open_elsewhere() recognise it by that
 * text. The destructor runs abandon(), so the cleanup has to bear being run twice.
 */
#include "host/file_replacement.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/host_files.h"
#include "host/replacement_parts.h"

namespace replacement {

// busy() compares the whole text, so this must reach reason_ unchanged, with nothing put before or
// after it.
const char* const kBusy =
    "Another run of talverin is writing this file; it is left as it is (try again later).";
const char* const kInterrupted = "The run is being interrupted.";
const char* const kOpenElsewhere =
    "Another program has the file open and keeps it from being replaced (a tosser, an editor, "
    "a reader of the BBS): close it, or run when it is done.";
// Must stay the opening words of kOpenElsewhere, since open_elsewhere() tests for this beginning.
const char* const kOpenElsewhereStart = "Another program has the file open";
const char* const kEarlierStage =
    "An earlier stage of this run writes this file; it gets the entries of that stage only.";

std::string cannot_make_beside(const std::string& directory, const std::string& why) {
  return "The new file cannot be made beside it in \"" + directory + "\": " + why + ".";
}

// An empty result means no problem: check() goes on only when it is empty.
std::string directory_problem(const std::string& directory) {
  if (may_create_in(directory)) return "";
  if (!is_directory(directory)) {
    // The part of the path that exists may be a file, which no name goes
    // through, on any host.
    std::string part = directory;
    while (!path_exists(part) && directory_of(part) != part) part = directory_of(part);
    // The climb stops at the nearest part that exists: for "/a/f/x/y" where "/a/f" is a file, it
    // passes "/a/f/x" and stops at "/a/f".
    if (path_exists(part) && !is_directory(part))
      return "The path goes through \"" + part + "\", which is a file, not a directory.";
    return "The directory \"" + directory + "\" does not exist.";
  }
  return "The directory \"" + directory +
         "\" does not let a new file be made in it, and talverin writes the new file there "
         "before it puts it in place of the old one.";
}

// The caller leaves out the run's own undo name: with three links, one of them that name, the
// sentence says 2.
std::string hard_links(std::uint64_t names) {
  return "The file has " + std::to_string(names) +
         " names (hard links); talverin puts a new file in its place, which would part "
         "them: keep one name and make the others symbolic links.";
}

}  // namespace replacement

using namespace replacement;

FileReplacement::FileReplacement(const std::string& path) : path_(path) {}

FileReplacement::~FileReplacement() { abandon(); }

bool FileReplacement::busy() const { return reason_ == replacement::kBusy; }

bool FileReplacement::open_elsewhere() const {
  return reason_.rfind(replacement::kOpenElsewhereStart, 0) == 0;
}

void FileReplacement::close_files() {
  if (old_ != nullptr) std::fclose(old_);
  if (new_ != nullptr) std::fclose(new_);
  old_ = new_ = nullptr;
}

// With no old file, or a stream, this succeeds and old_ stays null, which copy_old_from() takes as
// nothing to copy.
bool FileReplacement::open_old() {
  if (!exists_ || stream_) return true;
  old_ = open_for_reading(target_);
  if (old_ == nullptr) reason_ = why_unreadable(errno);
  return old_ != nullptr;
}

std::vector<std::string> FileReplacement::left_beside() const {
  std::vector<std::string> left;
  // A backup is first written under this longer name and then renamed, so a run that died can
  // leave it. The finished backup is meant to stay and is not listed.
  const std::string backup_made = backup_path_.empty() ? "" : backup_path_ + kNewSuffix;
  for (const std::string* path : {&new_path_, &lock_path_, &backup_made, &undo_path_})
    if (!path->empty() && path_exists(*path)) left.push_back(*path);
  return left;
}

bool FileReplacement::take_paths_of_target() {
  // While the lock is held, its file and the new file stay the ones of
  // the target it was taken for.
  if (lock_ != kNoHandle && target_ + kLockSuffix != lock_path_) {
    reason_ = "The link to the file changed while talverin took its lock.";
    return false;
  }
  directory_ = directory_of(target_);
  lock_path_ = target_ + kLockSuffix;
  new_path_ = target_ + kNewSuffix;
  backup_path_ = target_ + kBackupSuffix;
  undo_path_ = target_ + kUndoSuffix;
  return true;
}

// The first check() supplies the lock's name; a stream then needs no lock.
bool FileReplacement::lock() {
  if (!check()) return false;
  if (stream_) return true;
  if (!take_lock()) return false;
  // What the file is may have changed while another run held it.
  if (!check()) {
    release_lock();
    return false;
  }
  // The old file that a run that died kept while it put its files in
  // place is no one's now.
  std::remove(undo_path_.c_str());
  return true;
}

bool FileReplacement::undo() {
  if (!replaced_) return true;
  std::string why;
  bool back = put_old_back(why);
  if (back) {
    replaced_ = false;
    undo_kept_ = false;
    tidy_done(tidy_undo_);
    tidy_undo_ = nullptr;
  } else {
    reason_ = "It could not be put back as it was: " + why +
              (undo_kept_ ? "; its old bytes are in \"" + undo_path_ + "\"." : ".");
  }
  keeps_undo_ = false;
  release_lock();
  return back;
}

// The lock goes last: until then no other run can put its own old file under the undo name.
void FileReplacement::forget_undo() {
  if (undo_kept_) std::remove(undo_path_.c_str());
  undo_kept_ = false;
  keeps_undo_ = false;
  tidy_done(tidy_undo_);
  tidy_undo_ = nullptr;
  release_lock();
}

void FileReplacement::refuse_as_earlier_stages() { reason_ = kEarlierStage; }

// After start_new(100), text appended and then copy_old_from(100) lands between the old file's
// first 100 bytes and its rest.
bool FileReplacement::copy_old_from(std::uint64_t at) {
  return old_ == nullptr || copy_part(old_, at, kToTheEnd, new_);
}

void FileReplacement::refuse_as_lock_of(const std::string& other) {
  reason_ = "It is the lock that talverin takes beside \"" + other +
            "\" while it writes that file: name another file.";
}

void FileReplacement::refuse_as_backup_of(const std::string& other) {
  reason_ = "It is the file that keeps the previous bytes of \"" + other +
            "\" with --backup: name another file.";
}

void FileReplacement::refuse_as_undo_of(const std::string& other) {
  reason_ = "It is the file that keeps the old bytes of \"" + other +
            "\" while an update puts its files in place: name another file.";
}

void FileReplacement::refuse_as_new_file_of(const std::string& other) {
  reason_ = "It is the new file that talverin writes beside \"" + other +
            "\" before it puts it in place: name another file.";
}

void FileReplacement::abandon() {
  // An update that ends before it told what it put in place keeps it.
  if (undo_kept_ || (keeps_undo_ && replaced_)) forget_undo();
  close_files();
  // Only a file this run made is removed, and while the lock is still held: afterwards the same
  // name may be another run's new file.
  if (made_new_) std::remove(new_path_.c_str());
  made_new_ = false;
  tidy_done(tidy_new_);
  tidy_new_ = nullptr;
  release_lock();
}
