// What the modern Maximus (4.x) BBS and its editor take of an areas.toml:
// its lines, the strings of an area at start-up, and its styles.
#pragma once

#include <cstddef>
#include <string_view>

#include "settings/settings.h"
#include "formats/shared/area_text.h"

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
  std::size_t name = !settings.numbered ? tag.size() : kMaxNumberName;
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
