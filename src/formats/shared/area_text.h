// The text of an area that the MsgArea.Ctl block and the Maximus 4 table
// describe alike, from the same settings.
#pragma once

#include <string_view>

#include "arealist/area_entry.h"
#include "dostext/text_buffer.h"
#include "settings/settings.h"

// Appends the area's description as the DESC style, DESCPREF and DESCMID
// make it.
void desc_text(const Settings& settings, std::string_view written_tag,
               const AreaEntry& entry, TextBuffer& text);

// An Origin value is a primary address, a seen-by address, each "." for
// the default or a network address, then the text. Sets `text` to what
// follows the two addresses; false when they are not there.
bool origin_text_after_addresses(std::string_view origin, std::string_view& text);
