// Warnings about the settings file: lines that set nothing, and values that
// will not do what they seem to say. What a value means to one reader is
// that reader's format's to say.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings.h"

// A file name setting: its keyword and its value.
using FileSetting = std::pair<const char*, const std::string*>;

// Prints one warning per idle line of the settings file `config`, and one
// per file name that ends in a blank.
void report_setting_lines(std::FILE* out, const std::string& config, const SettingsNotes& notes,
                          const std::vector<FileSetting>& files);

// Prints a warning for an SQPATH that mixes "/" with the "\" added to it.
void report_sqpath(std::FILE* out, const SettingsNotes& notes);
