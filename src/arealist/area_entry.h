// The bone file: one echo area per line, its tag first, then a description.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "dostext/text_file.h"

struct AreaEntry {
  std::string tag;          // the line's first word, in its own case
  std::string description;  // the rest of the line, without outer spaces
};

// Removes every `ch` at the end of `text`, then every `ch` at its start.
std::string_view strtrim(std::string_view text, char ch);

// Splits one bone line (without its line end) into tag and description.
void split_area_line(std::string_view line, AreaEntry& entry);

// Reads the area entries of a bone file; every line is one entry, blank
// lines included.
class BoneReader {
 public:
  // Takes over the open bone file and closes it when done.
  explicit BoneReader(std::FILE* bone) : reader_(bone) {}

  // Reads the next line's entry. False when no line is left.
  bool read_area_entry(AreaEntry& entry);

  // True when reading stopped at a read error rather than at the end.
  bool failed() const { return reader_.failed(); }

  std::FILE* file() const { return reader_.file(); }

 private:
  TextReader reader_;
  std::string line_;
};
