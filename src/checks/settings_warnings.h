// Warnings about the settings file: lines that set nothing, and values that
// will not do what they seem to say.
#pragma once

#include <cstdio>
#include <string>

#include "settings/settings.h"

// Prints one warning per idle line of the settings file `config`, and one
// per file name that ends in a blank and per SQPATH that mixes "/" with the
// "\" added to it.
void report_settings(std::FILE* out, const std::string& config,
                     const Settings& settings, const SettingsNotes& notes);
