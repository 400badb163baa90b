// Holds a file open as a Windows program does, with the sharing it names,
// until told to let it go: for the tests of an update whose file another
// program has open.
//
//   hold_open FILE SHARING READY DONE
//
// SHARING is what the holder lets others do: "read" (an old program's
// deny-write open), "read-write" (the C library's fopen), "none" (an
// exclusive open) or "all" (a program that lets the file be replaced). The
// file READY is made once FILE is open; FILE is let go once DONE exists.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  DWORD sharing = 0;
  if (std::strcmp(argv[2], "read") == 0)
    sharing = FILE_SHARE_READ;
  else if (std::strcmp(argv[2], "read-write") == 0)
    sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
  else if (std::strcmp(argv[2], "all") == 0)
    sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  else if (std::strcmp(argv[2], "none") != 0)
    return 2;
  HANDLE held = CreateFileA(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 3;
  HANDLE ready = CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 3;
  CloseHandle(ready);
  // The test makes DONE once its runs are over.
  while (GetFileAttributesA(argv[4]) == INVALID_FILE_ATTRIBUTES) Sleep(10);
  CloseHandle(held);
  return 0;
}
