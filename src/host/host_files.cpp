#include "host/host_files.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <unistd.h>

#include <algorithm>

#include "dostext/letter_case.h"
#endif

namespace {

// Closes an opened directory and gives nullptr instead; files pass as
// they are.
std::FILE* without_directory(std::FILE* file) {
  struct stat info;
  if (file != nullptr && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace

bool is_directory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool path_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::FILE* open_for_reading(const std::string& path) {
  return without_directory(std::fopen(path.c_str(), "rb"));
}

std::FILE* open_for_appending(const std::string& path) {
  return without_directory(std::fopen(path.c_str(), "a+b"));
}

#ifdef _WIN32

std::string directory_of(const std::string& path) {
  std::size_t end = path.find_last_of("/\\:");
  if (end == std::string::npos) return ".";
  // "C:" alone names that drive's current directory.
  if (path[end] == ':') return path.substr(0, end + 1) + '.';
  return end == 0 || (end == 2 && path[1] == ':') ? path.substr(0, end + 1) : path.substr(0, end);
}

bool may_create_in(const std::string& directory) {
  return is_directory(directory) && _access(directory.c_str(), 2) == 0;
}

std::vector<std::string> files_named_in_other_case(const std::string&) { return {}; }

void write_bytes_as_they_are(std::FILE* stream) {
  std::fflush(stream);
  _setmode(_fileno(stream), _O_BINARY);
}

bool same_file(std::FILE* a, std::FILE* b) {
  BY_HANDLE_FILE_INFORMATION info_a;
  BY_HANDLE_FILE_INFORMATION info_b;
  HANDLE handle_a = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(a)));
  HANDLE handle_b = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(b)));
  if (!GetFileInformationByHandle(handle_a, &info_a) ||
      !GetFileInformationByHandle(handle_b, &info_b))
    return false;
  return info_a.dwVolumeSerialNumber == info_b.dwVolumeSerialNumber &&
         info_a.nFileIndexHigh == info_b.nFileIndexHigh &&
         info_a.nFileIndexLow == info_b.nFileIndexLow;
}

#else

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

#endif
