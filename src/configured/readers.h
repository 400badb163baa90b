// Readers of what the three output files already configure, each reading
// its file as its own program reads it. Each takes over the open file,
// closes it, and returns false after a read error.
#pragma once

#include <cstdio>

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
