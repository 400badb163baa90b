// Warnings about the settings file: lines that set nothing, and values that
// will not do what they seem to say. What a value means to one reader is
// that reader's format's to say.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "checks/mistakes.h"
#include "settings/settings.h"

// How a warning about a settings value counts for an update: a plain
// warning; a mistake, which stops an update and which a plain run warns
// of; or one that stops an update and that a plain run's stage tells of
// itself, when it writes.
enum class ForUpdate { kWarns, kStops, kStopsOnly };

// Warnings about the values of the run's settings files, each said once: a
// run of several settings files names the files a warning holds for, all
// of them on one line when it holds for several.
class SettingsWarnings {
 public:
  // `config` is the settings file whose value the warning is about, at its
  // line `line` (0: not known).
  void add(const std::string& config, const std::string& text, std::uint64_t line = 0,
           ForUpdate kind = ForUpdate::kWarns);
  bool empty() const { return warnings_.empty(); }
  // Each warning in the order first added; with `name_files`, after the
  // names of its settings files; for an update, those that stop it left
  // out, as they are mistakes.
  void print(std::FILE* out, bool name_files, bool update = false) const;
  // The warnings that stop an update, each with its files and lines.
  void add_mistakes(Mistakes& mistakes) const;

 private:
  struct Warning {
    std::string text;
    ForUpdate kind;
    std::vector<std::pair<std::string, std::uint64_t>> places;  // settings file, line
  };
  std::vector<Warning> warnings_;
};

// A file name setting: its keyword and its value.
using FileSetting = std::pair<const char*, const std::string*>;

// Prints one warning per idle line of the settings file `config`, which
// names its file and line; with `mistakes` (an update), a line that looks
// meant to set a keyword (its first word a slip away from one, or a
// keyword without a value) goes there instead.
void report_idle_lines(std::FILE* out, const std::string& config, const SettingsNotes& notes,
                       Mistakes* mistakes = nullptr);

// A warning for each file name that begins or ends in a blank or stands in
// double quotes, or names no file beside one whose name is a slip of the
// keys from it, and for an SQPATH that mixes "/" with the "\" added to
// it: mistakes, every one.
void check_file_names(SettingsWarnings& out, const std::string& config,
                      const std::vector<FileSetting>& files, const SettingsNotes& notes);
void check_sqpath(SettingsWarnings& out, const std::string& config, const SettingsNotes& notes);

// A warning for a MANS value that looks meant as "NUMBER" but names the
// areas, as every value but that word does.
void check_mans(SettingsWarnings& out, const std::string& config, const SettingsNotes& notes);

// A warning for each value of `texts` that holds UTF-8 text, which the DOS
// programs that read it show as two or more characters for each letter
// past ASCII.
void check_dos_texts(SettingsWarnings& out, const std::string& config,
                     const std::vector<FileSetting>& texts, const SettingsNotes& notes);
