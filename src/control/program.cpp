#include "control/program.h"

#include "checks/settings_warnings.h"
#include "host/host_files.h"
#include "settings/problem.h"
#include "settings/settings.h"
#include "writers/msgarea_ctl.h"
#include "writers/sqafix_cfg.h"
#include "writers/squish_cfg.h"

namespace {

struct Stage {
  std::string Settings::*output;  // the output path; empty: not run
  int (*run)(const Settings&, Warnings&);
  const char* file_kind;          // how the messages name the output file
};

const Stage kStages[] = {
    {&Settings::SQCFG, squish_cfg, "Squish config file"},
    {&Settings::SQACFG, sqafix_cfg, "SqaFix config file"},
    {&Settings::MSGCTL, msgarea_ctl, "MsgArea.Ctl file"},
};

void print(std::FILE* console, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), console);
}

void print_error(std::FILE* console, const std::string& text) {
  print(console, "\nERROR!\n" + text);
}

}  // namespace

int run_program(const std::string& config, std::FILE* console,
                std::FILE* warnings_out) {
  Settings settings;
  init(settings);
  if (!path_exists(config)) {
    print_error(console, "Could not find config file \"" + config + "\"!");
    return 1;
  }
  SettingsNotes notes;
  if (get_config(config, settings, &notes) != kNoProblem) {
    print_error(console,
                "Could not open config file\n\"" + config + "\" for reading!");
    return 1;
  }

  report_settings(warnings_out, config, settings, notes);
  Warnings warnings(settings);
  int status = 0;
  for (const Stage& stage : kStages) {
    const std::string& output = settings.*stage.output;
    if (output.empty()) continue;
    int problem = stage.run(settings, warnings);
    if (problem == kNoProblem) {
      print(console, "\n " + output + " successfully written.\n");
      continue;
    }
    status = 1;
    bool not_cut_back = (problem & kNotCutBack) != 0;
    problem &= ~kNotCutBack;
    if (problem == kCannotOpenOutput)
      print_error(console, std::string("Could not open ") + stage.file_kind +
                               "\n\"" + output + "\"!");
    if (problem == kCannotWriteOutput)
      print_error(console, std::string("Could not write ") + stage.file_kind +
                               "\n\"" + output + "\"!");
    if (problem == kCannotReadInput)
      print_error(console, "Could not read bone file\n\"" + settings.BONE + "\"!");
    if (not_cut_back) print(console, "\nThe file may end in an incomplete entry.");
    // Without its bone file no later stage can run.
    if (problem == kCannotOpenInput) {
      print_error(console, "Could not open bone file\n\"" + settings.BONE +
                               "\" for reading!");
      break;
    }
    if (problem == kCannotReadInput) break;
  }
  warnings.report(warnings_out);
  return status;
}
