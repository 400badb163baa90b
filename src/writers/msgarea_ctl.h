// The message area control file stage: one MsgArea block per area.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "arealist/area_entry.h"
#include "arealist/tag8.h"
#include "checks/warnings.h"
#include "settings/settings.h"
#include "writers/stage.h"

// Appends the value of the Desc line of one area (without the keyword).
void desc_text(const Settings& settings, const std::string& written_tag,
               const AreaEntry& entry, std::string& text);

// Appends the MsgArea block of one entry, whose tag gave `name`, to `text`,
// with the path of its message base. Numbered areas (mans 0) take
// `number`, which then moves on by one, wrapping around after the largest
// 32-bit value.
void msgarea_entry(const Settings& settings, const AreaEntry& entry,
                   const ShortName& name, std::string_view base,
                   std::int32_t& number, std::string& text);

// Appends the blocks of the areas to the file MSGCTL, numbering from num1
// (or where the plan says) and checking each block for `warnings`. Returns
// the problem state.
int msgarea_ctl(const Settings& settings, Warnings& warnings, const StageMode& mode);
