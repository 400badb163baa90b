// What kind of list a text is, told from its first lines: an echo list
// (tag first), a file echo list, one whose columns are the other way round
// (description first, tag last), the AREAS.BBS of another tosser, or text
// that is no list at all (the rules or news of an info pack). A list is
// told by most of its lines, never by one, so that the odd line of any
// real list (a banner, a tag in lower case, a description in capitals)
// leaves it what it is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

enum class ListLayout { kEchoList, kFileEchoList, kReversed, kAreasBbs, kEmpty, kNotAList };

struct LayoutFound {
  ListLayout layout = ListLayout::kEmpty;
  // For a reversed list, a line that shows it, and its number.
  std::uint64_t line = 0;
  std::string example;
};

// The layout of the open text, read from its start; it is left at its
// start again.
LayoutFound find_layout(std::FILE* text);

// Writes the tags of an AREAS.BBS text, read from its start, to `to`: one
// line for each of its lines, the tag of an area line, else nothing, so
// that a line of one is the same line of the other. False after a read or
// write error.
bool write_areas_bbs_tags(std::FILE* from, std::FILE* to);
