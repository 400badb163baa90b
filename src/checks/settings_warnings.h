// Warnings about the settings file: lines that set nothing, and values that
// will not do what they seem to say. What a value means to one reader is
// that reader's format's to say.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings.h"

// Warnings about the values of the run's settings files, each said once: a
// run of several settings files names the files a warning holds for, all
// of them on one line when it holds for several.
class SettingsWarnings {
 public:
  // `config` is the settings file whose value the warning is about.
  void add(const std::string& config, const std::string& text);
  bool empty() const { return warnings_.empty(); }
  // Each warning in the order first added; with `name_files`, after the
  // names of its settings files.
  void print(std::FILE* out, bool name_files) const;

 private:
  struct Warning {
    std::string text;
    std::vector<std::string> configs;
  };
  std::vector<Warning> warnings_;
};

// A file name setting: its keyword and its value.
using FileSetting = std::pair<const char*, const std::string*>;

// Prints one warning per idle line of the settings file `config`, which
// names its file and line.
void report_idle_lines(std::FILE* out, const std::string& config, const SettingsNotes& notes);

// A warning for each file name that ends in a blank, and for an SQPATH
// that mixes "/" with the "\" added to it.
void check_file_names(SettingsWarnings& out, const std::string& config,
                      const std::vector<FileSetting>& files);
void check_sqpath(SettingsWarnings& out, const std::string& config, const SettingsNotes& notes);

// A warning for a MANS value that looks meant as "NUMBER" but names the
// areas, as every value but that word does.
void check_mans(SettingsWarnings& out, const std::string& config, const SettingsNotes& notes);
