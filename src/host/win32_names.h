// How Windows names files, for the Windows variants of the host's file
// calls only.
#pragma once

#include <string>

#include <windows.h>

// Which file a handle or a name leads to (its volume and file index), so
// that one can tell whether two names, or a name and an open file, are one.
struct FileIdentity {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  bool known = false;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity_of(HANDLE handle);
FileIdentity identity_of(const std::string& path);

// The full path of a name, as the host makes it.
std::string full_path(const std::string& path);

// The full path of the name as the host resolves it, in upper case: two
// names of one file have one key.
std::string name_key(const std::string& path);
