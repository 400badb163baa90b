// The Maximus 4 stage: one [[area]] table per area for the BBS's
// areas.toml, describing each area as its MsgArea.Ctl block does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "arealist/area_entry.h"
#include "arealist/tag8.h"
#include "checks/warnings.h"
#include "settings/settings.h"
#include "writers/stage.h"

// The text of every table that comes from the settings alone, made once
// per run: what lies between the description and the tag, and what follows
// the path.
struct MaxareasLayout {
  explicit MaxareasLayout(const Settings& settings);

  const Settings& settings;
  std::string after_description;
  std::string after_path;
  bool control_bytes = false;  // a setting's value held one, now a space
  bool long_line = false;      // a line of settings alone is longer than the BBS reads
};

// Appends the [[area]] table of one entry, whose tag gave `name`, after a
// blank line, with the path of its message base. Numbered areas take
// `number`, which then moves on by one. `scratch` holds the description
// meanwhile, which is cut so that the area's strings fit the start-up
// buffer; the area must be one the file takes. Says what had to change for
// the reader.
MaxareasChanges maxareas_entry(const MaxareasLayout& layout, const AreaEntry& entry,
                               const ShortName& name, std::string_view base,
                               std::int32_t& number, TextBuffer& scratch, TextBuffer& text);

// Appends the tables of the areas to the file MAXAREAS: each tag once and
// none whose tag, or name, the file holds already, numbered on from the
// highest number it holds. A file that the BBS would reject is left as it
// is. Returns the problem state.
int maxareas_toml(const Settings& settings, Warnings& warnings, const StageMode& mode);
