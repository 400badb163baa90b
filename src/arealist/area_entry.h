// The bone file: one echo area per line, its tag first, then a description.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arealist/area_choice.h"
#include "dostext/text_file.h"

// One area of the bone file. The texts show the line as the reader holds
// it, and stay valid until the reader reads on.
struct AreaEntry {
  std::string_view tag;          // the line's first word, in its own case
  std::string_view description;  // the rest of the line, without outer blanks
  std::uint64_t line = 0;        // the bone file line it came from, from 1
  std::uint32_t list = 0;        // of a run's several lists, the one it is of
  std::string_view text = {};    // the whole line
  std::uint64_t text_at = kNowhere;  // where its list holds the line byte for byte
  // When the run's reading for the stages derived it once for all: the
  // short name of its tag, as derive_tag8 gives it.
  bool named = false;
  std::string_view written_tag = {};
  std::string_view tag8 = {};
  // What that reading decided for the stages: the output files that get
  // the area (a bit each), the message base a plan gave it, and whether
  // its tag repeats one of an earlier line.
  std::uint8_t files = 0xFF;
  std::optional<std::string_view> base = {};
  bool repeats = false;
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

// Whether a line whose first non-blank character is this one is a comment:
// ";" (which also starts a comment for every program that reads the written
// entries), and "%" and "#", which begin the banners of older info packs.
// No real tag begins with one of them.
inline bool starts_comment(char c) { return c == ';' || c == '%' || c == '#'; }

// The tag of a bone line: its first word, as split_area_line finds it.
std::string_view area_tag_of(std::string_view line);

// Splits one bone line (without its line end) into tag and description: the
// tag ends at the first space or tab. A lone "-" between the tag and the
// description is the list's layout ("TAG - Description") and not part of
// the description. Returns false when the line names no area: it holds no
// tag, or it is a comment.
bool split_area_line(std::string_view line, AreaEntry& entry);

// Whether the entry is a line of a file echo list rather than a message
// area: "Area TAG level flags description", the word "Area" in any case,
// the level a number and the flags a word. Such lists are published beside
// the echomail list under the same extension.
bool is_file_echo_line(const AreaEntry& entry);

// The file echo lines that a whole reading of the lists passed over. The
// first reading to reach the end of the last list fills it in; the others
// find it filled.
struct FileEchoLines {
  bool filled = false;
  std::uint64_t count = 0;
  std::uint64_t first_line = 0;
  std::string first_tag;  // of the file area on the first of them
};

// Reads the area entries of a bone file. Lines that name no area, file
// echo lines, and areas that the run's choice does not take, are passed
// over, but they count in the line numbers.
class BoneReader {
 public:
  // Reads the open bone file from where it stands, and closes it when done
  // unless `closes` is false. `choice`, when given, must outlive the reader.
  explicit BoneReader(std::FILE* bone, const AreaChoice* choice = nullptr, bool closes = true)
      : reader_(bone, closes), choice_(choice) {}

  // Reads the next chosen area's entry. False when no area is left.
  bool read_area_entry(AreaEntry& entry);

  // From now on only the lines whose byte in `wanted` (by the run's line
  // number, this list's first line being `lines_before` + 1) has `bit` are
  // read as entries; the others count, unsplit. `wanted` must outlive the
  // reader. File echo lines are then not counted.
  void only_lines(const std::vector<std::uint8_t>* wanted, std::uint8_t bit,
                  std::uint64_t lines_before) {
    wanted_ = wanted;
    wanted_bit_ = bit;
    lines_before_ = lines_before;
  }

  // True when reading stopped at a read error rather than at the end.
  bool failed() const { return reader_.failed(); }

  // The file echo lines passed over so far.
  const FileEchoLines& file_echo_lines() const { return file_echo_lines_; }
  // The lines read so far, areas or not.
  std::uint64_t lines_read() const { return line_number_; }

  // The kind of text of the bone file.
  TextEncoding encoding() { return reader_.encoding(); }

  std::FILE* file() const { return reader_.file(); }

 private:
  TextReader reader_;
  const AreaChoice* choice_;
  FileEchoLines file_echo_lines_;
  std::uint64_t line_number_ = 0;
  const std::vector<std::uint8_t>* wanted_ = nullptr;
  std::uint8_t wanted_bit_ = 0;
  std::uint64_t lines_before_ = 0;
};
