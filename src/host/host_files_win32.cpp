// The host's files on Windows.
#include "host/host_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "ascii/letter_case.h"
#include "host/win32_names.h"

// Tells files apart by volume serial number and file index, read from a handle, and falls back on
// names where no such identity can be had. A failed lookup gives an identity that is not known,
// which callers must check before they trust a comparison. Names pass through resolved_name,
// full_path and upper_case to become one key per spelling; the lock code finds its held locks by
// that same key.
FileIdentity identity_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return {};
  return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, true};
}

FileIdentity identity_of(const std::string& path) {
  // No access is asked for and everything is shared, so looking at a file does not get in the way
  // of other users of it. The backup flag is what lets a directory be opened.
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  FileIdentity identity = identity_of(file);
  CloseHandle(file);
  return identity;
}

std::string full_path(const std::string& path) {
  std::string full(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    // On success the length leaves out the closing null; when the buffer is too small it is the
    // size needed, null included. A name of 300 characters gives 301 at first, the buffer grows to
    // 302, and the second call returns 300, which fits.
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length + 1);
  }
}

// The ending dots and blanks go before the name is made full, so "out.txt." and "OUT.TXT" in one
// directory give one key. The key of a relative path depends on the current directory: a lock must
// be released under the one it was taken in, or its key stays in the held list.
std::string name_key(const std::string& path) { return upper_case(full_path(resolved_name(path))); }

// The host's own look at a name: its full path takes separators in any
// number, where the C library's stat refuses a directory named with a
// separator at its end.
bool is_directory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(full_path(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool path_exists(const std::string& path) {
  return GetFileAttributesA(full_path(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string resolved_name(const std::string& path) {
  // The host drops the dots and blanks that end a name's last part, but
  // for the names "." and "..", and a part of only dots and blanks.
  std::size_t start = path.find_last_of("/\\:");
  start = start == std::string::npos ? 0 : start + 1;
  std::size_t end = path.size();
  while (end > start && (path[end - 1] == '.' || path[end - 1] == ' ')) --end;
  // "notes.txt. ." becomes "notes.txt", while in "dir\.." nothing would be left of the last part,
  // so the path stays whole.
  return end == start ? path : path.substr(0, end);
}

namespace {

// A device or pipe takes text as it comes: no stage replaces it.
bool is_device(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A name that cannot be opened, such as that of a file yet to be made, counts as no device.
  if (file == INVALID_HANDLE_VALUE) return false;
  bool device = GetFileType(file) != FILE_TYPE_DISK;
  CloseHandle(file);
  return device;
}

}  // namespace

bool name_one_file(const std::string& a, const std::string& b) {
  // A device takes text as it comes, and a directory takes none: neither
  // is a file that two stages could share.
  if (is_device(a) || is_device(b)) return false;
  if (is_directory(resolved_name(a)) || is_directory(resolved_name(b))) return false;
  FileIdentity file_a = identity_of(resolved_name(a));
  FileIdentity file_b = identity_of(resolved_name(b));
  if (file_a.known && file_b.known) return file_a == file_b;
  return name_key(a) == name_key(b);
}

namespace {

// A binary stream of an open handle, which it then owns; nullptr, the
// handle closed, when the host gives none.
std::FILE* stream_of(HANDLE handle, int access, const char* mode) {
  int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), access | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, mode);
  if (file == nullptr) _close(fd);
  return file;
}

}  // namespace

std::FILE* open_scratch_file() {
  // In the user's folder for such files, gone when its handle closes.
  DWORD size = GetTempPathA(0, nullptr);
  std::string directory(size, '\0');
  if (size == 0 || GetTempPathA(size, directory.data()) >= size) return nullptr;
  // The name the host makes has room for MAX_PATH characters, as its call
  // asks.
  std::string path(MAX_PATH + 1, '\0');
  if (GetTempFileNameA(directory.c_str(), "tlv", 0, path.data()) == 0) return nullptr;
  path.resize(std::strlen(path.c_str()));
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DeleteFileA(path.c_str());
    return nullptr;
  }
  return stream_of(handle, _O_RDWR, "w+b");
}

std::FILE* open_for_reading(const std::string& path) {
  // Shared for deleting too: a run that reads a file (an update's plan, a
  // dry run) must not keep another run from replacing it.
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // A directory is opened only with backup semantics: without, it is
    // refused as access denied.
    errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
            : error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? EBUSY
            : is_directory(path)                                                 ? EISDIR
                                                                                : EACCES;
    return nullptr;
  }
  return without_directory(stream_of(handle, _O_RDONLY, "rb"));
}

std::string directory_of(const std::string& path) {
  std::size_t end = path.find_last_of("/\\:");
  if (end == std::string::npos) return ".";
  // "C:" alone names that drive's current directory.
  if (path[end] == ':') return path.substr(0, end + 1) + '.';
  // The root keeps its separator: "C:\a" gives "C:\", as "C:" would mean that drive's current
  // directory. "C:\out\a" gives "C:\out".
  return end == 0 || (end == 2 && path[1] == ':') ? path.substr(0, end + 1) : path.substr(0, end);
}

bool may_create_in(const std::string& directory) {
  return is_directory(directory) && _access(directory.c_str(), 2) == 0;
}

std::vector<std::string> files_named_in_other_case(const std::string&) { return {}; }

std::string beside(const std::string& file, const std::string& name) {
  std::string directory = directory_of(file);
  bool full = !name.empty() && (name[0] == '\\' || name[0] == '/' ||
                                (name.size() > 1 && name[1] == ':'));
  if (name.empty() || full || directory == ".") return name;
  char last = directory.back();
  return directory + (last == '\\' || last == '/' || last == ':' ? "" : "\\") + name;
}

std::vector<std::string> files_in(const std::string& directory) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

bool names_open_file(const std::string& path, std::FILE* file) {
  FileIdentity named = identity_of(resolved_name(path));
  FileIdentity open = identity_of(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
  // Two failed lookups do not make one file, so both identities must be known.
  return named.known && open.known && named == open;
}

void write_bytes_as_they_are(std::FILE* stream) {
  // What is still in the buffer goes out before the mode changes.
  std::fflush(stream);
  _setmode(_fileno(stream), _O_BINARY);
}

const char* const kConsoleLineEnd = "\r\n";
const bool kWindowsHost = true;

bool names_regular_file(const std::string& path) {
  // A directory also has the type of a disk file, so is_device alone would let it pass.
  return path_exists(path) && !is_directory(path) && !is_device(path);
}

bool is_regular_file(std::FILE* file) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

std::optional<std::uint64_t> size_of(std::FILE* file) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  LARGE_INTEGER size;
  if (handle == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle, &size) || size.QuadPart < 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::optional<std::int64_t> changed_at(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  ULARGE_INTEGER time;
  time.LowPart = data.ftLastWriteTime.dwLowDateTime;
  time.HighPart = data.ftLastWriteTime.dwHighDateTime;
  return static_cast<std::int64_t>(time.QuadPart);
}

std::size_t read_at(std::FILE* file, std::uint64_t offset, char* into, std::size_t size) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  // A read at an offset moves the handle's file pointer too, from which a
  // reading of the same file in order goes on: it is put back after.
  LARGE_INTEGER here{};
  LARGE_INTEGER was{};
  bool kept = SetFilePointerEx(handle, here, &was, FILE_CURRENT) != 0;
  std::size_t got = 0;
  while (got < size) {
    std::uint64_t at = offset + got;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - got, 1u << 30));
    DWORD read = 0;
    if (!ReadFile(handle, into + got, wanted, &read, &where) || read == 0) break;
    got += read;
  }
  if (kept) SetFilePointerEx(handle, was, nullptr, FILE_BEGIN);
  return got;
}

bool copy_part(std::FILE* from, std::uint64_t at, std::uint64_t count, std::FILE* to) {
  return copy_part_in_pieces(from, at, count, to);
}

bool same_file(std::FILE* a, std::FILE* b) {
  FileIdentity file_a = identity_of(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(a))));
  FileIdentity file_b = identity_of(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(b))));
  return file_a.known && file_b.known && file_a == file_b;
}
