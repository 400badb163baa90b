// The program: settings first, then the output stages in order, each with
// its outcome on the console.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The options of the command line.
struct ProgramOptions {
  bool update = false;   // add only the areas each file lacks
  bool dry_run = false;  // show what would be appended, change nothing
  bool quiet = false;    // say nothing when nothing changed and nothing failed
  bool descriptions = false;  // with update: take the lists' new descriptions
  bool backup = false;  // keep the previous bytes of each file replaced
  bool check = false;   // read every file as its program does, tell its faults
  bool config_named = false;  // a settings file was named, not the default
  // The areas the run is limited to: patterns, and files of patterns.
  std::vector<std::string> area_patterns;
  std::vector<std::string> area_files;
};

// Runs the whole program with the settings files `configs`, each with its
// own list, into the files they name (the default settings file is also
// found under its name in another case), printing its messages on
// `console` and its warnings and summaries on `warnings_out`. Returns the
// exit status: 0 when no error message was printed, 1 when one was.
int run_program(const std::vector<std::string>& configs, const ProgramOptions& options,
                std::FILE* console, std::FILE* warnings_out);
