// The SqaFix stage: one EchoArea line per area, with group, quoted
// description and flags.
#pragma once

#include <string>

#include "arealist/area_entry.h"
#include "checks/warnings.h"
#include "settings/settings.h"
#include "writers/stage.h"

// Appends the SqaFix EchoArea line of one entry to `text`, its description
// cut where the line would be longer than SqaFix reads; says whether it was
// cut, and whether the line is too long even without a description (it is
// then written with the whole description).
SqafixFit sqafix_entry(const Settings& settings, const AreaEntry& entry,
                       TextBuffer& text);

// Appends the lines of the areas to the file SQACFG, checking the stage
// for `warnings`. Returns the problem state.
int sqafix_cfg(const Settings& settings, Warnings& warnings, const StageMode& mode);
