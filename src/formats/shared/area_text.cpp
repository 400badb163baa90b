/*
 * Builds an area's description from the settings, and splits an Origin value into its two leading
 * addresses and the text after them.
 */
#include "formats/shared/area_text.h"

void desc_text(const Settings& settings, std::string_view written_tag,
               const AreaEntry& entry, TextBuffer& text) {
  // The prefix and its blank are written even when the style adds nothing.
  if (!settings.DESCPREF.empty()) {
    text += settings.DESCPREF;
    text += ' ';
  }
  switch (settings.desc) {
    case 1:
      text += entry.description;
      break;
    case 2:
      text += written_tag;
      break;
    case 3:
      text += written_tag;
      if (!settings.DESCMID.empty()) {
        text += ' ';
        text += settings.DESCMID;
        text += ' ';
      }
      text += entry.description;
      break;
    default:
      break;
  }
}

bool origin_text_after_addresses(std::string_view origin, std::string_view& text) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  // ". . My BBS" passes both rounds and leaves "My BBS"; an empty value fails in the first.
  for (int word = 0; word < 2; ++word) {
    while (!origin.empty() && blank(origin.front())) origin.remove_prefix(1);
    std::size_t end = 0;
    while (end < origin.size() && !blank(origin[end])) ++end;
    std::string_view address = origin.substr(0, end);
    bool dot = address == ".";
    // Only the first character is tested, so "1:2/3" passes.
    bool network = !address.empty() && address[0] >= '0' && address[0] <= '9';
    if (!dot && !network) return false;
    origin.remove_prefix(end);
  }
  while (!origin.empty() && blank(origin.front())) origin.remove_prefix(1);
  while (!origin.empty() && blank(origin.back())) origin.remove_suffix(1);
  text = origin;
  return true;
}
