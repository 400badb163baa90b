// The settings files of a run: one per network, each naming its own list
// and the same output files, read before anything else is looked at.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "control/program.h"
#include "checks/mistakes.h"
#include "formats/format.h"
#include "settings/settings.h"

struct SettingsFile {
  std::string path;
  Settings settings;
  SettingsNotes notes;
};

// Reads every settings file of the run, the default one when none is
// named (found under its name in another case, when it is the only such
// file). False, with the messages said, when one is missing or unreadable.
bool read_settings_files(const std::vector<std::string>& named, const ProgramOptions& options,
                         std::FILE* console, std::FILE* warnings_out,
                         std::vector<SettingsFile>& files);

// The warnings about the settings files: the lines of each that set
// nothing, then each warning about a value once, with the files it holds
// for. With `mistakes` (an update), those that stop an update go there.
void report_settings_files(std::FILE* out, const std::vector<SettingsFile>& files,
                           const std::vector<Format*>& formats, Mistakes* mistakes);

// Every settings file of a run names the same output files, which get the
// lists of all of them; false, with the message said, when one does not.
bool same_files_named(const std::vector<SettingsFile>& files, const std::vector<Format*>& formats,
                      std::FILE* console);
