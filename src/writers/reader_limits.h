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
// `key = "value"` line, that leaves 4,084 bytes of escaped name, tag or
// path.
constexpr std::size_t kMaxTomlLine = 4095;
constexpr std::size_t kMaxTomlValue = kMaxTomlLine - 2 - 9;

// Each time the BBS starts, it copies the strings of each area into one
// buffer of 960 bytes: a NUL, then each of these with its NUL: the full
// name (the division's key, a dot and the name, in a division), acs, the
// full path, tag, description, origin, menu, barricade and attach path.
// When they do not fit, start-up fails for every area of the file, and the
// BBS runs without them. Escapes count as the one byte they stand for.
constexpr std::size_t kMaximusAreaStrings = 960;
// Start-up holds a full path in 119 characters, and cuts a longer absolute
// one. A relative path is joined to the BBS's system directory, which is
// not known here, so it counts as the most a full path may have.
constexpr std::size_t kMaxMaximusPath = 119;
// The longest name a number makes: "-2147483648".
constexpr std::size_t kMaxNumberName = 11;
// A description that fits the start-up buffer fits its line, even with
// every byte escaped, and so needs no cut for the line.
static_assert(2 * kMaximusAreaStrings + 16 + 2 <= kMaxTomlLine);
static_assert(2 * kMaximusAreaStrings <= kMaxTomlValue);

// The origin text that the Maximus file holds: the text after the two
// addresses of an Origin value, or the value whole when they are not there.
inline std::string_view maximus_origin(std::string_view origin) {
  std::string_view text;
  return origin_text_after_addresses(origin, text) ? text : origin;
}

inline bool maximus_path_is_absolute(std::string_view path) {
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

// What the full path of a path takes in the start-up buffer, its NUL aside.
inline std::size_t maximus_path_size(std::string_view path) {
  if (!maximus_path_is_absolute(path)) return kMaxMaximusPath;
  return path.size() < kMaxMaximusPath ? path.size() : kMaxMaximusPath;
}

// What start-up takes of an area's strings besides its description, every
// NUL included (the description's too), for a name, tag and full path of
// these sizes, with the settings' acs, division and origin; the menu,
// barricade and attach path are not written and count as empty.
inline std::size_t maximus_strings_size(const Settings& settings, std::size_t name_size,
                                        std::size_t tag_size, std::size_t path_size) {
  std::size_t division = settings.MAXDIV.empty() ? 0 : settings.MAXDIV.size() + 1;
  return 1 + (division + name_size + 1) + (settings.DEFACS.size() + 1) + (path_size + 1) +
         (tag_size + 1) + 1 + (maximus_origin(settings.ORIGIN).size() + 1) + 3;
}

// The Maximus file takes an area whose strings fit the start-up buffer with
// no description, whatever its path and number: so that the plan, which
// knows neither when it decides, and the stage agree. Its name is its tag,
// or a number.
inline bool maxareas_takes_tag(const Settings& settings, std::string_view tag) {
  std::size_t name = settings.mans != 0 ? tag.size() : kMaxNumberName;
  return maximus_strings_size(settings, name, tag.size(), kMaxMaximusPath) <= kMaximusAreaStrings;
}

// The BBS refuses to start when more than one area has the Email style,
// which marks its one e-mail area.
inline bool is_email_style(std::string_view word) {
  if (word.size() != 5) return false;
  for (std::size_t i = 0; i < 5; ++i)
    if ((word[i] | 0x20) != "email"[i]) return false;
  return true;
}

// Whether a style value holds the Email style among its words.
inline bool names_email_style(std::string_view style) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  for (std::size_t start = 0; start < style.size();) {
    while (start < style.size() && blank(style[start])) ++start;
    std::size_t end = start;
    while (end < style.size() && !blank(style[end])) ++end;
    if (end > start && is_email_style(style.substr(start, end - start))) return true;
    start = end;
  }
  return false;
}

// Whether a run names the message base of an area in a file: the Squish
// file, MsgArea.Ctl or the Husky file, each when it is set and takes the
// area.
inline bool base_is_written(const Settings& settings, std::string_view tag) {
  return (!settings.SQCFG.empty() && tosser_takes(tag)) ||
         (!settings.MSGCTL.empty() && control_file_takes(settings, tag)) ||
         (!settings.HPTCFG.empty() && husky_takes_tag(tag)) ||
         (!settings.MAXAREAS.empty() && maxareas_takes_tag(settings, tag));
}

// Whether some file of the run gets the area.
inline bool area_is_written(const Settings& settings, std::string_view tag) {
  return ((!settings.SQCFG.empty() || !settings.SQACFG.empty()) && tosser_takes(tag)) ||
         base_is_written(settings, tag);
}
