// The bone file: one echo area per line, its tag first, then a description.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "arealist/area_choice.h"
#include "dostext/text_file.h"

// One area of the bone file. The texts show the line as the reader holds
// it, and stay valid until the reader reads on.
struct AreaEntry {
  std::string_view tag;          // the line's first word, in its own case
  std::string_view description;  // the rest of the line, without outer blanks
  std::uint64_t line = 0;        // the bone file line it came from, from 1
};

// Removes every `ch` at the end of `text`, then every `ch` at its start.
std::string_view strtrim(std::string_view text, char ch);

// True for the two characters that separate words: space and tab.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Removes the spaces and tabs at both ends of `text`.
inline std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return text;
}

// Splits one bone line (without its line end) into tag and description: the
// tag ends at the first space or tab. Returns false when the line names no
// area: it holds no tag, or its tag begins with ";", which starts a comment
// for every program that reads the written entries.
bool split_area_line(std::string_view line, AreaEntry& entry);

// Reads the area entries of a bone file. Lines that name no area, and
// areas that the run's choice does not take, are passed over, but they
// count in the line numbers.
class BoneReader {
 public:
  // Takes over the open bone file and closes it when done. `choice`, when
  // given, must outlive the reader.
  explicit BoneReader(std::FILE* bone, const AreaChoice* choice = nullptr)
      : reader_(bone), choice_(choice) {}

  // Reads the next chosen area's entry. False when no area is left.
  bool read_area_entry(AreaEntry& entry);

  // True when reading stopped at a read error rather than at the end.
  bool failed() const { return reader_.failed(); }

  // The kind of text of the bone file.
  TextEncoding encoding() { return reader_.encoding(); }

  std::FILE* file() const { return reader_.file(); }

 private:
  TextReader reader_;
  const AreaChoice* choice_;
  std::uint64_t line_number_ = 0;
};
