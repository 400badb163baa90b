// Short message base names of at most eight characters, made from tags.
#pragma once

#include <string>
#include <string_view>

#include "arealist/area_entry.h"

// The two names derive_tag8 gives a tag. They show either the tag itself,
// which must then outlive them, or text the ShortName holds; so a ShortName
// is not copied, and is valid until it is derived again.
struct ShortName {
  ShortName() = default;
  ShortName(const ShortName&) = delete;
  ShortName& operator=(const ShortName&) = delete;

  std::string_view written_tag;  // the tag as the Squish and MsgArea lines show it
  std::string_view tag8;         // the message base name, 0 to 8 characters

  std::string upper_tag;  // the tag in upper case, when it is written so
  char tag8_bytes[8];
};

// Drops the separators "/", "." and ":"; a name still longer than eight
// characters loses its vowels after the first character (and the tag is
// written in upper case), and is then cut to its first and last four.
void derive_tag8(std::string_view tag, ShortName& name);

// The short name of an entry's tag: the one the reading derived, when it
// did, else derived now.
inline void short_name_of(const AreaEntry& entry, ShortName& name) {
  if (!entry.named) {
    derive_tag8(entry.tag, name);
    return;
  }
  name.written_tag = entry.written_tag;
  name.tag8 = entry.tag8;
}
