#include "stages/field_edits.h"

#include <algorithm>

#include "host/host_files.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Copies the next `count` bytes; false after a read or write error, or
// when the file ends before them.
bool copy_bytes(std::FILE* from, std::FILE* to, std::uint64_t count, std::string& buffer) {
  buffer.resize(kChunk);
  while (count > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, kChunk));
    std::size_t got = std::fread(buffer.data(), 1, want, from);
    if (got < want || std::fwrite(buffer.data(), 1, got, to) != got) return false;
    count -= got;
  }
  return true;
}

}  // namespace

std::string FieldEdit::line_after() const {
  std::string after = line.substr(0, in_line);
  after += bytes;
  after += std::string_view(line).substr(in_line + size);
  return after;
}

bool copy_with_edits(std::FILE* from, std::FILE* to, const std::vector<FieldEdit>& edits,
                     std::uint64_t size, bool& changed) {
  std::string buffer;
  std::string old;
  std::uint64_t done = 0;  // bytes of `from` copied or replaced
  bool copied = true;
  for (const FieldEdit& edit : edits) {
    copied = edit.at >= done && copy_bytes(from, to, edit.at - done, buffer);
    if (copied) {
      old.resize(edit.size);
      copied = std::fread(old.data(), 1, old.size(), from) == old.size() &&
               old == edit.old_bytes() &&
               std::fwrite(edit.bytes.data(), 1, edit.bytes.size(), to) == edit.bytes.size();
    }
    if (!copied) break;
    done = edit.at + edit.size;
  }
  if (copied) copied = done <= size && copy_bytes(from, to, size - done, buffer);
  // Without a read or write error, what failed is that the file no longer
  // holds what it held.
  changed = !copied && !std::ferror(from) && !std::ferror(to);
  return copied;
}
