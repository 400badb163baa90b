// The bytes of a field that an update puts in place of what a file holds
// there, leaving every other byte of the file as it is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct FieldEdit {
  std::uint64_t at = 0;  // where the field begins in the file
  // The line that holds the field as the file holds it, without its line
  // end, and the field in it.
  std::string line;
  std::size_t in_line = 0;
  std::size_t size = 0;
  std::string bytes;  // what takes the field's place

  std::string_view old_bytes() const { return std::string_view(line).substr(in_line, size); }
  // The line as it is after the edit.
  std::string line_after() const;
};

// Copies the first `size` bytes of the open file `from` to `to`, from where
// each stands, with each edit's bytes in place of its field; the edits are
// in the order of their places, none overlapping another, all within those
// bytes. False after a read or write error, or when `from` does not hold an
// edit's old bytes where it says (the file changed since it was read),
// which `changed` then tells.
bool copy_with_edits(std::FILE* from, std::FILE* to, const std::vector<FieldEdit>& edits,
                     std::uint64_t size, bool& changed);
