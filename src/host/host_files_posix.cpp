// The host's files on POSIX hosts.
#include "host/host_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "ascii/letter_case.h"

std::string directory_of(const std::string& path) {
  std::size_t end = path.find_last_of('/');
  if (end == std::string::npos) return ".";
  return end == 0 ? path.substr(0, 1) : path.substr(0, end);
}

bool may_create_in(const std::string& directory) {
  return is_directory(directory) && access(directory.c_str(), W_OK | X_OK) == 0;
}

std::vector<std::string> files_named_in_other_case(const std::string& name) {
  std::vector<std::string> names;
  DIR* directory = opendir(".");
  if (directory == nullptr) return names;
  while (const dirent* entry = readdir(directory)) {
    struct stat info;
    if (same_letters(entry->d_name, name) && stat(entry->d_name, &info) == 0 &&
        S_ISREG(info.st_mode))
      names.emplace_back(entry->d_name);
  }
  closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

bool same_file(std::FILE* a, std::FILE* b) {
  struct stat info_a;
  struct stat info_b;
  if (fstat(fileno(a), &info_a) != 0 || fstat(fileno(b), &info_b) != 0)
    return false;
  return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
}

void write_bytes_as_they_are(std::FILE*) {}
