// Short message base names of at most eight characters, made from tags.
#pragma once

#include <string>
#include <string_view>

struct ShortName {
  std::string written_tag;  // the tag as the Squish and MsgArea lines show it
  std::string tag8;         // the message base name, 0 to 8 characters
};

// Drops the separators "/", "." and ":"; a name still longer than eight
// characters loses its vowels after the first character (and the tag is
// written in upper case), and is then cut to its first and last four.
void derive_tag8(std::string_view tag, ShortName& name);
