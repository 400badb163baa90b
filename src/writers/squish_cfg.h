// The Squish stage: one EchoArea line per area, with its message base path.
#pragma once

#include <string>

#include "arealist/area_entry.h"
#include "arealist/tag8.h"
#include "checks/warnings.h"
#include "settings/settings.h"

// Appends the Squish EchoArea line of one entry, whose tag gave `name`, to
// `text`.
void squish_entry(const Settings& settings, const ShortName& name,
                  std::string& text);

// Appends the lines of every area to the file SQCFG, checking each for
// `warnings`. Returns the problem state.
int squish_cfg(const Settings& settings, Warnings& warnings);
