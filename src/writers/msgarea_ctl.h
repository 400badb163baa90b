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

// The text of every block that comes from the settings alone, made once
// per run: the lines that every block shares, and the text between the
// values that differ, with their line ends and keywords.
struct MsgareaLayout {
  explicit MsgareaLayout(const Settings& settings);

  const Settings& settings;
  std::string acs_line;     // without the line end, as the two below
  std::string style_line;
  std::string origin_line;
  std::string after_name;   // up to the Desc value
  std::string after_desc;   // up to the Tag value
  std::string after_tag;    // up to the Path value
  std::string after_path;   // to the end of the block
};

// Appends the value of the Desc line of one area (without the keyword).
void desc_text(const Settings& settings, std::string_view written_tag,
               const AreaEntry& entry, TextBuffer& text);

// Appends the MsgArea block of one entry, whose tag gave `name`, to `text`,
// with the path of its message base, and shows its lines in `lines`.
// Numbered areas (mans 0) take `number`, which then moves on by one,
// wrapping around after the largest 32-bit value.
void msgarea_entry(const MsgareaLayout& layout, const AreaEntry& entry,
                   const ShortName& name, std::string_view base, std::int32_t& number,
                   TextBuffer& text, MsgareaLines& lines);

// Appends the blocks of the areas to the file MSGCTL, numbering from num1
// (or where the plan says) and checking each block for `warnings`. Returns
// the problem state.
int msgarea_ctl(const Settings& settings, Warnings& warnings, const StageMode& mode);
