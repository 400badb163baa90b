// Readers of what the output files already configure, each reading
// its file as its own program reads it. Each takes over the open file,
// closes it, and returns false after a read error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configured/area_table.h"

// Squish: lines whose first word is EchoArea, in any case, give the tag
// (second word) and its message base (third); the paths of NetArea,
// BadArea, DupeArea and LocalArea lines are bases in use. Words are split
// on spaces and tabs; ";" anywhere starts a comment.
bool read_squish_areas(std::FILE* file, AreaTable& table);

// SqaFix: the tag of every EchoArea line; lines that start with ";" or "%"
// are comments.
bool read_sqafix_areas(std::FILE* file, AreaTable& table);

// MsgArea.Ctl: the Tag and Path of every MsgArea block, and its name when
// that is a number; ";" and "%" anywhere start a comment; keywords are read
// in any case.
bool read_msgarea_areas(std::FILE* file, AreaTable& table);

// Husky (fidoconfig): the tag and path of every EchoArea line, its keyword
// in any case, in the file and in the files its include lines name (each
// opened as named, once). A line that ends in a blank and a backslash goes
// on in the next one; "#" begins a comment at the start of a line, and
// where it stands between blanks or before the end; a tag in double quotes
// holds what lies between them. The names of includes that could not be
// read, or that hold a variable, go to `unread_includes`.
bool read_husky_areas(std::FILE* file, AreaTable& table,
                      std::vector<std::string>& unread_includes);

// The description of one Husky EchoArea line (a whole line, its
// continuations joined) as the reader reads it: comments taken out, "[[]"
// and "[#]" read as "[" and "#", and the words of a quoted -d value joined
// by single spaces; empty when there is no -d. False when the line is no
// EchoArea line, holds another variable, or its quote is not closed.
bool read_husky_description(std::string_view line, std::string& description);

// A Maximus 4 areas.toml as its BBS and editor read it: the name,
// description, tag and path of every [[area]] table, the key of every [[division]], and the
// highest numeric area name. `problem` says why they would reject the
// whole file (a UTF-8 byte order mark, a line longer than they read, a
// line they cannot parse); reading stops there.
struct MaxAreasFile {
  struct Area {
    std::string name;
    std::string description;
    std::string tag;
    std::string path;
  };
  std::vector<Area> areas;
  std::vector<std::string> divisions;
  std::vector<std::int32_t> numbers;  // the numeric area names
  std::optional<std::int32_t> highest_number;
  std::string problem;
};
bool read_maxareas_file(std::FILE* file, MaxAreasFile& contents);

// The same, into the table of areas: false also when the file would be
// rejected.
bool read_maxareas_areas(std::FILE* file, AreaTable& table);
