// Everything that depends on the host system's file interface lives here, so
// that the rest of the program is plain standard C++.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// True when a file or directory of this name exists.
bool path_exists(const std::string& path);

// True when a directory of this name exists.
bool is_directory(const std::string& path);

// Opens a file for binary reading. A directory counts as a file that cannot
// be opened (some hosts open directories for reading). Returns nullptr on
// failure. The file stays free to be replaced by another run meanwhile.
std::FILE* open_for_reading(const std::string& path);

// For the host variants: closes an opened directory and gives nullptr
// instead; files pass as they are.
std::FILE* without_directory(std::FILE* file);

// Opens a file for binary appending and reading, creating it when missing
// and never truncating it. Returns nullptr on failure.
std::FILE* open_for_appending(const std::string& path);

// The directory part of a path: up to its last separator, or "." for none.
std::string directory_of(const std::string& path);

// The current directory's full name; "." when the host gives none.
std::string current_directory();

// Why a file that exists could not be opened for reading, from the errno
// of the attempt, as a sentence: another program that holds it open is
// named as such.
std::string why_unreadable(int error);

// The path of `name`, as a file such as `file` names it, from the folder
// of `file`: `name` itself when it is a full path or `file` lies in the
// current directory.
std::string beside(const std::string& file, const std::string& name);

// True when the directory exists and a new file may be made in it.
bool may_create_in(const std::string& directory);

// The files of the current directory whose names equal `name` but for the
// case of their ASCII letters, sorted. Hosts whose file names have no case
// find such a file under `name` itself, and give none here.
std::vector<std::string> files_named_in_other_case(const std::string& name);

// The names of the files (no directories) of a directory, sorted; none
// when it cannot be read.
std::vector<std::string> files_in(const std::string& directory);

// The name as the host resolves it when it opens the file: on Windows
// without the dots and blanks that end its last part, which the host
// drops; elsewhere the name as it is.
std::string resolved_name(const std::string& path);

// True when the two names lead to one file as the host resolves names:
// where both files exist, one regular file however it is named (a device
// takes text as it comes, and a directory no text: neither is a file to
// replace); where neither does, one name in one directory (on Windows
// whatever the case of its letters), or, where a directory does not
// exist, one name once "." and ".." are resolved.
bool name_one_file(const std::string& a, const std::string& b);

// True when both open files are the same file on disk, however their paths
// were spelled.
bool same_file(std::FILE* a, std::FILE* b);

// True when the path names the open file, however it is spelled; the path
// is not opened (a named pipe would wait for a writer).
bool names_open_file(const std::string& path, std::FILE* file);

// True when the path names a regular file on disk, which opens at once (a
// named pipe would wait for a writer).
bool names_regular_file(const std::string& path);

// True when the open file is a regular file on disk, whose bytes can be
// read again at any offset (a pipe or a device gives each byte once).
bool is_regular_file(std::FILE* file);

// The size of the open file in bytes; nullopt when the host cannot say.
std::optional<std::uint64_t> size_of(std::FILE* file);

// When the file of this name was last changed, in the host's own units,
// later being greater; nullopt when it cannot be told.
std::optional<std::int64_t> changed_at(const std::string& path);

// Reads up to `size` bytes of the open file from `offset` on, leaving
// where a reading of it in order stands as it was.
// Returns the number read: fewer at the end of the file, and 0 there or
// after an error.
std::size_t read_at(std::FILE* file, std::uint64_t offset, char* into, std::size_t size);

// A file that holds what is written to it until it is closed, then goes;
// nullptr when the host cannot make one.
std::FILE* open_scratch_file();

// Copies the rest of one open file to another; false after a read or write
// error.
bool copy_rest(std::FILE* from, std::FILE* to);

// Copies `count` bytes of the open file `from` from its byte `at` on, or
// every byte from there with kToTheEnd, to the end of `to`, a stream that
// writes at once; the stream position of `from` is left as it was. False
// after a read or write error, or when `from` ends before `count` bytes.
constexpr std::uint64_t kToTheEnd = ~std::uint64_t{0};
bool copy_part(std::FILE* from, std::uint64_t at, std::uint64_t count, std::FILE* to);
// The same through a buffer, as every host can.
bool copy_part_in_pieces(std::FILE* from, std::uint64_t at, std::uint64_t count, std::FILE* to);

// Makes the stream pass every byte on as it is, as it does on hosts whose
// text streams change nothing; on Windows a text stream would write each
// LF as CR LF. For standard output, before anything is written to it.
void write_bytes_as_they_are(std::FILE* stream);

// How the host's console ends a line of text: CR LF on Windows, where
// Notepad and the console show a bare LF run together, LF elsewhere.
extern const char* const kConsoleLineEnd;

// Whether the host is Windows, whose package tells of itself in README.txt
// and runs the weekly job as a scheduled task.
extern const bool kWindowsHost;
