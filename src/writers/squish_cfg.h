// The Squish stage: one EchoArea line per area, with its message base path.
#pragma once

#include <string>
#include <string_view>

#include "checks/warnings.h"
#include "settings/settings.h"
#include "writers/stage.h"

// Appends the Squish EchoArea line of one area to `text`: its written tag
// and the path of its message base.
void squish_entry(const Settings& settings, std::string_view written_tag,
                  std::string_view base, TextBuffer& text);

// Appends the lines of the areas to the file SQCFG, checking each for
// `warnings`. Returns the problem state.
int squish_cfg(const Settings& settings, Warnings& warnings, const StageMode& mode);
