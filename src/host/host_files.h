// Everything that depends on the host system's file interface lives here, so
// that the rest of the program is plain standard C++.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// True when a file or directory of this name exists.
bool path_exists(const std::string& path);

// Opens a file for binary reading. A directory counts as a file that cannot
// be opened (some hosts open directories for reading). Returns nullptr on
// failure.
std::FILE* open_for_reading(const std::string& path);

// Opens a file for binary appending and reading, creating it when missing
// and never truncating it. Returns nullptr on failure.
std::FILE* open_for_appending(const std::string& path);

// Opens an existing file for binary reading and writing, never creating or
// truncating it. A directory counts as a file that cannot be opened.
// Returns nullptr on failure.
std::FILE* open_for_updating(const std::string& path);

// True when a file of this name, which does not exist, could be made: its
// directory exists and may be written to.
bool can_create(const std::string& path);

// True when both open files are the same file on disk, however their paths
// were spelled.
bool same_file(std::FILE* a, std::FILE* b);

// The size in bytes of an open file; -1 when it cannot be told.
std::int64_t file_size(std::FILE* file);

// Cuts an open file back to its first `size` bytes. True when it is that
// long afterwards; a file that already is, a device among them, is left
// alone.
bool cut_file(std::FILE* file, std::int64_t size);
