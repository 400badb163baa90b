// The host's files on POSIX hosts.
#include "host/host_files.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "ascii/letter_case.h"

std::FILE* open_scratch_file() { return std::tmpfile(); }

// stat follows symbolic links, so a link to a directory counts as one.
bool is_directory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A link whose target is gone does not exist by this test, since stat looks for the target.
bool path_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::FILE* open_for_reading(const std::string& path) {
  return without_directory(std::fopen(path.c_str(), "rb"));
}

std::string directory_of(const std::string& path) {
  std::size_t end = path.find_last_of('/');
  if (end == std::string::npos) return ".";
  // The root keeps its separator: "/a" gives "/", where cutting at 0 would give an empty name;
  // "/a/b" gives "/a".
  return end == 0 ? path.substr(0, 1) : path.substr(0, end);
}

bool may_create_in(const std::string& directory) {
  // Making a name in a directory takes leave to write to it and to search it, so either one alone
  // is not enough.
  return is_directory(directory) && access(directory.c_str(), W_OK | X_OK) == 0;
}

std::vector<std::string> files_named_in_other_case(const std::string& name) {
  std::vector<std::string> names;
  DIR* directory = opendir(".");
  if (directory == nullptr) return names;
  while (const dirent* entry = readdir(directory)) {
    struct stat info;
    // The names are compared first, so that only matching ones cost a stat. The bare entry name
    // serves for it because the listing is of the current directory. A file spelled exactly as
    // `name` is listed too.
    if (same_letters(entry->d_name, name) && stat(entry->d_name, &info) == 0 &&
        S_ISREG(info.st_mode))
      names.emplace_back(entry->d_name);
  }
  closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

std::string beside(const std::string& file, const std::string& name) {
  std::string directory = directory_of(file);
  if (name.empty() || name[0] == '/' || directory == ".") return name;
  // With "/a/b" and "c" this gives "/a/c"; with "/b" the directory is "/" already, and no second
  // separator is put in.
  return directory + (directory.back() == '/' ? "" : "/") + name;
}

std::vector<std::string> files_in(const std::string& directory) {
  std::vector<std::string> names;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) {
    struct stat info;
    // An entry's name is relative to the listed directory, so stat needs the directory put before
    // it; otherwise it would look in the current one.
    std::string path = directory + "/" + entry->d_name;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.emplace_back(entry->d_name);
  }
  closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

std::string resolved_name(const std::string& path) { return path; }

// Existing files are compared by device and inode, so links and different spellings meet. When
// just one of the two exists, the answer is false without looking at the names.
bool name_one_file(const std::string& a, const std::string& b) {
  struct stat file_a;
  struct stat file_b;
  bool found_a = stat(a.c_str(), &file_a) == 0;
  bool found_b = stat(b.c_str(), &file_b) == 0;
  // A device or pipe takes text as it comes: no stage replaces it.
  if (found_a || found_b)
    return found_a && found_b && S_ISREG(file_a.st_mode) && S_ISREG(file_b.st_mode) &&
           file_a.st_dev == file_b.st_dev && file_a.st_ino == file_b.st_ino;
  // Two files yet to be made: one name in one directory; where a directory
  // does not exist, one name once "." and ".." are taken out of it, as
  // Windows compares such names too.
  auto last_part = [](const std::string& path) {
    std::size_t separator = path.find_last_of('/');
    return separator == std::string::npos ? path : path.substr(separator + 1);
  };
  struct stat directory_a;
  struct stat directory_b;
  // Comparing the directories by inode lets "x" and "./x" meet although neither file exists yet.
  if (stat(directory_of(a).c_str(), &directory_a) == 0 &&
      stat(directory_of(b).c_str(), &directory_b) == 0)
    return last_part(a) == last_part(b) && directory_a.st_dev == directory_b.st_dev &&
           directory_a.st_ino == directory_b.st_ino;
  std::error_code ignored;
  // This works on the text alone: with no directory "new", "new/./a" and "new/b/../a" still come
  // out equal. Symbolic links are not followed here.
  return std::filesystem::absolute(a, ignored).lexically_normal() ==
         std::filesystem::absolute(b, ignored).lexically_normal();
}

bool same_file(std::FILE* a, std::FILE* b) {
  struct stat info_a;
  struct stat info_b;
  if (fstat(fileno(a), &info_a) != 0 || fstat(fileno(b), &info_b) != 0)
    return false;
  // An inode number is unique only within its device, so both must agree.
  return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
}

bool names_open_file(const std::string& path, std::FILE* file) {
  struct stat named;
  struct stat open;
  return stat(path.c_str(), &named) == 0 && fstat(fileno(file), &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool names_regular_file(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_regular_file(std::FILE* file) {
  struct stat info;
  return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::uint64_t> size_of(std::FILE* file) {
  struct stat info;
  // A negative size is refused before the cast, which would turn it into a huge unsigned one.
  if (fstat(fileno(file), &info) != 0 || info.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::int64_t> changed_at(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  // Nanoseconds in one number: 2 seconds and 5 nanoseconds give 2000000005, so changes within one
  // second still compare in order.
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::size_t read_at(std::FILE* file, std::uint64_t offset, char* into, std::size_t size) {
  std::size_t got = 0;
  // pread may give fewer bytes than asked before the end, so it is called until the buffer is
  // full, and again after a signal. It takes its own offset and leaves the descriptor's alone.
  // Bytes that came before an error still count in the result.
  while (got < size) {
    ssize_t read = pread(fileno(file), into + got, size - got, static_cast<off_t>(offset + got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  return got;
}

bool copy_part(std::FILE* from, std::uint64_t at, std::uint64_t count, std::FILE* to) {
#ifdef __linux__
  // In the kernel where it can: no byte passes through this process.
  off_t in_at = static_cast<off_t>(at);
  // `first` holds until a piece has been copied. Only then may the buffer take over, since `at`
  // and `count` still describe the whole job; after a piece it would write the same bytes twice.
  for (bool first = true; count > 0; first = false) {
    // At most 64 MiB a call: 100 MiB goes as 64 and then 36, unless the kernel copies less, which
    // the next round makes up for.
    std::size_t want = count < (std::uint64_t{1} << 26) ? static_cast<std::size_t>(count)
                                                        : std::size_t{1} << 26;
    // The source is read at in_at, which the call moves on, so its descriptor's position stays.
    // The null offset writes at the target descriptor's own position, past the stream's buffer:
    // bytes still waiting in `to` would land after these.
    ssize_t copied = copy_file_range(fileno(from), &in_at, fileno(to), nullptr, want, 0);
    // Nothing copied means the source has ended, which is success only when no exact count was
    // asked for.
    if (copied == 0) return count == kToTheEnd;
    if (copied < 0) {
      // Some file systems and kernels have no such copy: then a buffer.
      if (first && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                    errno == EPERM))
        break;
      return false;
    }
    if (count != kToTheEnd) count -= static_cast<std::uint64_t>(copied);
  }
  // Zero means that all was copied, or nothing was asked; after the break the count is still above
  // zero and the buffer does the work.
  if (count == 0) return true;
#endif
  return copy_part_in_pieces(from, at, count, to);
}

// Streams here make no change to line ends, so there is nothing to switch.
void write_bytes_as_they_are(std::FILE*) {}

const char* const kConsoleLineEnd = "\n";
const bool kWindowsHost = false;
