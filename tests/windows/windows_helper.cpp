// What the end-to-end tests of the Windows build ask of Windows itself,
// under wine: a program that holds a file open as others do, and the
// attributes of a file.
//
//   windows_helper hold FILE SHARING READY DONE
//     holds FILE open, letting others share what SHARING names: "read" (an
//     old program's deny-write open), "read-write" (the C library's
//     fopen), "none" (an exclusive open) or "all" (a program that lets the
//     file be replaced); makes the file READY once FILE is open, and lets
//     FILE go once the file DONE exists.
//   windows_helper attributes FILE [hidden|system]...
//     gives FILE the attributes named, then writes the letters of those it
//     has (A, H, S, R) to standard output.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

int hold(const char* file, const char* sharing_name, const char* ready_name,
         const char* done_name) {
  DWORD sharing = 0;
  if (std::strcmp(sharing_name, "read") == 0)
    sharing = FILE_SHARE_READ;
  else if (std::strcmp(sharing_name, "read-write") == 0)
    sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
  else if (std::strcmp(sharing_name, "all") == 0)
    sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  else if (std::strcmp(sharing_name, "none") != 0)
    return 2;
  HANDLE held =
      CreateFileA(file, GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 3;
  HANDLE ready = CreateFileA(ready_name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 3;
  CloseHandle(ready);
  // The test makes DONE once its runs are over.
  while (GetFileAttributesA(done_name) == INVALID_FILE_ATTRIBUTES) Sleep(10);
  CloseHandle(held);
  return 0;
}

int attributes(const char* file, int count, char** names) {
  DWORD now = GetFileAttributesA(file);
  if (now == INVALID_FILE_ATTRIBUTES) return 3;
  for (int at = 0; at < count; ++at) {
    if (std::strcmp(names[at], "hidden") == 0) now |= FILE_ATTRIBUTE_HIDDEN;
    else if (std::strcmp(names[at], "system") == 0) now |= FILE_ATTRIBUTE_SYSTEM;
    else return 2;
  }
  if (count > 0 && !SetFileAttributesA(file, now)) return 3;
  now = GetFileAttributesA(file);
  std::printf("%s%s%s%s\n", (now & FILE_ATTRIBUTE_ARCHIVE) ? "A" : "",
              (now & FILE_ATTRIBUTE_HIDDEN) ? "H" : "", (now & FILE_ATTRIBUTE_SYSTEM) ? "S" : "",
              (now & FILE_ATTRIBUTE_READONLY) ? "R" : "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "hold") == 0) return hold(argv[2], argv[3], argv[4], argv[5]);
  if (argc >= 3 && std::strcmp(argv[1], "attributes") == 0)
    return attributes(argv[2], argc - 3, argv + 3);
  return 2;
}
