/*
 * Supplies the file helpers that are the same for each host, and hands the file functions out
 * again as one shared Disk object. Opening goes through the directory check, which leaves its
 * reason in errno for the caller to turn into a sentence. Both copying loops move up to 1 MiB at a
 * time; one follows the stream's own position, the other reads at offsets through read_at.
 */
#include "host/host_files.h"

#include "host/disk.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>

// Closes an opened directory and gives nullptr instead; files pass as
// they are.
std::FILE* without_directory(std::FILE* file) {
  struct stat info;
  if (file != nullptr && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    // Set after fclose, which may change errno itself; why_unreadable tells a directory by this
    // value.
    errno = EISDIR;
    return nullptr;
  }
  return file;
}


bool copy_rest(std::FILE* from, std::FILE* to) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    std::size_t got = std::fread(buffer.data(), 1, buffer.size(), from);
    if (got > 0 && std::fwrite(buffer.data(), 1, got, to) != got) return false;
    // A short read means the end or an error, and only ferror tells them apart; an empty source
    // copies nothing and succeeds.
    if (got < buffer.size()) return !std::ferror(from);
  }
}

bool copy_part_in_pieces(std::FILE* from, std::uint64_t at, std::uint64_t count, std::FILE* to) {
  std::vector<char> buffer(1 << 20);
  while (count > 0) {
    std::size_t want = count < buffer.size() ? static_cast<std::size_t>(count) : buffer.size();
    std::size_t got = read_at(from, at, buffer.data(), want);
    if (got > 0 && std::fwrite(buffer.data(), 1, got, to) != got) return false;
    if (got < want) return count == kToTheEnd || got == count;
    at += got;
    // kToTheEnd stays whole as a mark: once lowered, it would be an ordinary count that the end of
    // the file leaves unmet.
    if (count != kToTheEnd) count -= got;
  }
  return true;
}

std::string why_unreadable(int error) {
  if (error == EISDIR) return "It is a directory.";
  if (error == EBUSY)
    return "Another program has the file open and keeps it from being read (a tosser, an "
           "editor, a reader of the BBS): close it, or run when it is done.";
  return "The file cannot be read: " + std::string(std::strerror(error)) + ".";
}

std::string current_directory() {
  std::error_code failed;
  std::filesystem::path here = std::filesystem::current_path(failed);
  return failed ? std::string(".") : here.string();
}

std::FILE* open_for_appending(const std::string& path) {
  return without_directory(std::fopen(path.c_str(), "a+b"));
}

namespace {

class HostDisk final : public Disk {
 public:
  bool exists(const std::string& path) const override { return path_exists(path); }
  std::FILE* open_for_reading(const std::string& path) const override {
    // Without the leading colons the method would call itself.
    return ::open_for_reading(path);
  }
  bool rereadable(std::FILE* file) const override { return is_regular_file(file); }
  bool same_file(std::FILE* a, std::FILE* b) const override { return ::same_file(a, b); }
};

}  // namespace

const Disk& host_disk() {
  static const HostDisk disk;
  return disk;
}
