// The host's files on Windows.
#include "host/host_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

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
