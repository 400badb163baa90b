#include "checks/message_streams.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/host_files.h"

namespace {

struct Streams {
  std::FILE* console = nullptr;
  std::FILE* warnings = nullptr;
  std::FILE* last = nullptr;  // the stream written to last
  bool line_open[2] = {false, false};  // console, warnings: the last line has no end yet
  bool end_lines = false;
  // While held: where each run of one stream's messages ends, in order.
  bool held = false;
  std::vector<std::pair<std::FILE*, long>> runs;
};

Streams& streams() {
  static Streams state;
  return state;
}

bool& line_open(Streams& s, std::FILE* stream) { return s.line_open[stream == s.console ? 0 : 1]; }

void put(std::FILE* stream, std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

// The text with each line past kMostLineBytes folded at its last blank
// before that (or cut there, when it has none), the rest indented.
std::string folded(std::string_view text) {
  std::string result;
  constexpr std::string_view kIndent = "    ";
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    bool first = true;
    while (line.size() + (first ? 0 : kIndent.size()) > kMostLineBytes) {
      std::size_t room = kMostLineBytes - (first ? 0 : kIndent.size());
      std::size_t cut = line.find_last_of(' ', room);
      if (cut == std::string_view::npos || cut == 0) cut = room;
      if (!first) result += kIndent;
      result.append(line.substr(0, cut));
      result += '\n';
      line.remove_prefix(cut);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      first = false;
    }
    if (!first && !line.empty()) result += kIndent;
    result.append(line);
    if (end == std::string_view::npos) break;
    result += '\n';
    text.remove_prefix(end + 1);
  }
  return result;
}

// The text with each LF as the host's console ends a line.
std::string with_console_line_ends(const std::string& text) {
  if (std::string_view(kConsoleLineEnd) == "\n") return text;
  std::string result;
  for (char c : text) {
    if (c == '\n') result += kConsoleLineEnd;
    else result += c;
  }
  return result;
}

}  // namespace

void use_message_streams(std::FILE* console, std::FILE* warnings, bool end_lines, bool held) {
  streams() = Streams{};
  streams().console = console;
  streams().warnings = warnings;
  streams().end_lines = end_lines;
  streams().held = held;
}

void write_message(std::FILE* stream, std::string_view text, bool fold) {
  Streams& s = streams();
  if (text.empty()) return;
  if (s.last != nullptr && s.last != stream) {
    // The other stream's open line is ended where the two meet, unless
    // that stream could not be written at all.
    bool open = line_open(s, s.last) && !std::ferror(s.last);
    if (open && s.end_lines) put(s.last, kConsoleLineEnd);
    std::fflush(s.last);
    if (s.held) s.runs.emplace_back(s.last, std::ftell(s.last));
    if (open && !s.end_lines && text.front() != '\n') put(stream, kConsoleLineEnd);
    line_open(s, s.last) = false;
  }
  s.last = stream;
  std::string lines = fold ? folded(text) : std::string(text);
  line_open(s, stream) = lines.back() != '\n';
  put(stream, with_console_line_ends(lines));
  std::fflush(stream);
}

void end_last_line() {
  Streams& s = streams();
  if (s.last != nullptr && line_open(s, s.last)) write_message(s.last, "\n");
}

void replay_messages(std::FILE* console, std::FILE* warnings) {
  Streams held = streams();
  for (std::FILE* stream : {held.console, held.warnings}) std::fflush(stream);
  if (held.last != nullptr) held.runs.emplace_back(held.last, std::ftell(held.last));
  use_message_streams(console, warnings, held.end_lines);
  long read[2] = {0, 0};
  for (const auto& [stream, end] : held.runs) {
    bool is_console = stream == held.console;
    std::FILE* to = is_console ? console : warnings;
    long& from = read[is_console ? 0 : 1];
    if (end <= from) continue;
    copy_part_in_pieces(stream, static_cast<std::uint64_t>(from),
                        static_cast<std::uint64_t>(end - from), to);
    std::fflush(to);
    from = end;
  }
}
