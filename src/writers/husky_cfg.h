// The Husky stage: one EchoArea line per area for the Husky tosser's
// configuration, with the path of its message base and its description
// written so that the reader takes it as the list's text.
#pragma once

#include <string_view>

#include "arealist/area_entry.h"
#include "checks/warnings.h"
#include "settings/settings.h"
#include "writers/stage.h"

// Appends the Husky EchoArea line of one entry to `text`: its tag, the path
// of its message base, the group and the description, then HPTSTR. Says
// what had to change in the description for the reader to read it back.
HuskyChanges husky_entry(const Settings& settings, const AreaEntry& entry,
                         std::string_view base, TextBuffer& text);

// Appends the lines of the areas to the file HPTCFG, each tag once and none
// that the file (or a file it includes) configures already, checking each
// for `warnings`. Returns the problem state.
int husky_cfg(const Settings& settings, Warnings& warnings, const StageMode& mode);
