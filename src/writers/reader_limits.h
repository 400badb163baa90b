// What the programs that read the written files can take of a line or a
// word, and so which areas each file gets. The writers, the update plan and
// the warnings all ask here, so that they agree area by area.
#pragma once

#include <cstddef>
#include <string_view>

#include "settings/settings.h"

// The tosser copies each word of a line into a 64-byte buffer, its NUL
// included; a longer word runs over it.
constexpr std::size_t kMaxTosserWord = 63;
// The area compiler reads its file in pieces of 119 bytes (a 120-byte
// buffer with its NUL): what a longer line holds past them is read as a
// line of its own.
constexpr std::size_t kMaxControlLine = 119;
// SqaFix reads lines into an 8,192-byte buffer with their CR LF and a NUL,
// and refuses the whole file at a longer one.
constexpr std::size_t kMaxSqafixLine = 8189;

// Where the values of the keyword lines of a MsgArea block begin, and the
// text before the name of a MsgArea line.
constexpr std::size_t kControlValueColumn = 17;
constexpr std::size_t kControlAreaColumn = 9;

// The Squish file takes an area whose tag Squish reads whole; the SqaFix
// file the same ones, since SqaFix refuses areas that Squish does not toss.
inline bool tosser_takes(std::string_view tag) { return tag.size() <= kMaxTosserWord; }

// MsgArea.Ctl takes an area whose Tag line, and under named areas whose
// MsgArea line, the area compiler reads whole.
inline bool control_file_takes(const Settings& settings, std::string_view tag) {
  bool named = settings.mans != 0;
  return kControlValueColumn + tag.size() <= kMaxControlLine &&
         (!named || kControlAreaColumn + tag.size() <= kMaxControlLine);
}

// The Husky reader takes a tag as it is when it holds no backtick (a
// shell command), no "[" (a variable), no double quote (a quoted tag) and
// no carriage return (which it drops), and is no lone "#" (a comment).
inline bool husky_takes_tag(std::string_view tag) {
  for (char c : tag)
    if (c == '`' || c == '[' || c == '"' || c == '\r') return false;
  return tag != "#";
}

// Where the Husky reader sees a comment begin in a line: at a "#" with a
// blank before it and a blank or the end after it; npos for none.
inline std::size_t husky_comment_start(std::string_view line) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  for (std::size_t at = 1; at < line.size(); ++at)
    if (line[at] == '#' && blank(line[at - 1]) && (at + 1 == line.size() || blank(line[at + 1])))
      return at;
  return std::string_view::npos;
}

// The area compiler reads an Origin value as a primary address, a seen-by
// address, each "." for the default or a network address, then the text.
// Sets `text` to what follows the two addresses; false when they are not
// there.
inline bool origin_text_after_addresses(std::string_view origin, std::string_view& text) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  for (int word = 0; word < 2; ++word) {
    while (!origin.empty() && blank(origin.front())) origin.remove_prefix(1);
    std::size_t end = 0;
    while (end < origin.size() && !blank(origin[end])) ++end;
    std::string_view address = origin.substr(0, end);
    bool dot = address == ".";
    bool network = !address.empty() && address[0] >= '0' && address[0] <= '9';
    if (!dot && !network) return false;
    origin.remove_prefix(end);
  }
  while (!origin.empty() && blank(origin.front())) origin.remove_prefix(1);
  while (!origin.empty() && blank(origin.back())) origin.remove_suffix(1);
  text = origin;
  return true;
}

// The Maximus BBS and its editor read lines of 4,095 bytes at most, the
// line end included; a longer one makes them reject the whole file. Of a
// `key = "value"` line, that leaves 4,077 bytes of escaped description,
// and 4,084 of escaped name, tag or path.
constexpr std::size_t kMaxTomlLine = 4095;
constexpr std::size_t kMaxTomlDescription = kMaxTomlLine - 2 - 16;
constexpr std::size_t kMaxTomlValue = kMaxTomlLine - 2 - 9;
// Start-up holds a path in 119 characters.
constexpr std::size_t kMaxMaximusPath = 119;

// Its size written as a basic string, `"` and `\` escaped.
inline std::size_t toml_escaped_size(std::string_view text) {
  std::size_t size = text.size();
  for (char c : text) size += c == '"' || c == '\\';
  return size;
}

// The Maximus file takes an area whose tag, and name, fit a line.
inline bool maxareas_takes_tag(std::string_view tag) {
  return toml_escaped_size(tag) <= kMaxTomlValue;
}

// Whether a run names the message base of an area in a file: the Squish
// file, MsgArea.Ctl or the Husky file, each when it is set and takes the
// area.
inline bool base_is_written(const Settings& settings, std::string_view tag) {
  return (!settings.SQCFG.empty() && tosser_takes(tag)) ||
         (!settings.MSGCTL.empty() && control_file_takes(settings, tag)) ||
         (!settings.HPTCFG.empty() && husky_takes_tag(tag)) ||
         (!settings.MAXAREAS.empty() && maxareas_takes_tag(tag));
}

// Whether some file of the run gets the area.
inline bool area_is_written(const Settings& settings, std::string_view tag) {
  return ((!settings.SQCFG.empty() || !settings.SQACFG.empty()) && tosser_takes(tag)) ||
         base_is_written(settings, tag);
}
