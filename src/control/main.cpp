// talverin: appends the entries of the echo areas of a bone file to the
// configurations of the Squish and Husky tossers, the SqaFix areafix and
// the BBS (MsgArea.Ctl, Maximus 4), as its settings file says. This file
// reads the options; the run itself is in run.cpp.
#include <cstdio>
#include <string>
#include <vector>

#include "checks/message_streams.h"
#include "control/program.h"
#include "control/usage.h"
#include "host/host_files.h"
#include "host/interrupts.h"
#include "settings/settings.h"

namespace {

// The run's exit status once its console text is out. Console text that
// could not be written is a failure too, told on the other stream, so that
// no run ends in error without a line that says why.
int end_with(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  write_message(stderr, "talverin: could not write to standard output\n");
  return 1;
}

// Says `text` on standard output and ends with `status`.
int say_and_end(const std::string& text, int status) {
  write_message(stdout, text);
  return end_with(status);
}

bool is_option(const std::string& word) {
  return is_help_request(word) || is_version_request(word) || is_update_option(word) ||
         is_dry_run_option(word) || is_quiet_option(word) || is_descriptions_option(word) ||
         is_backup_option(word) || is_check_option(word) || is_area_option(word) ||
         is_areas_from_option(word);
}

// The message for an option that stands after the settings files, where
// it names a settings file that does not exist, with the command as it
// was meant; empty when there is none. `words` are the command's words.
std::string misplaced_option(const std::vector<std::string>& words, std::size_t first_config) {
  std::vector<std::string> options(words.begin(), words.begin() + first_config);
  std::vector<std::string> configs;
  std::string named;
  for (std::size_t at = first_config; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (!is_option(word) || path_exists(word)) {
      configs.push_back(word);
      continue;
    }
    if (named.empty()) named = word;
    options.push_back(word);
    bool takes_value = is_area_option(word) || is_areas_from_option(word);
    if (takes_value && at + 1 < words.size()) options.push_back(words[++at]);
  }
  if (named.empty()) return {};
  std::string command = "talverin";
  for (const auto* part : {&options, &configs})
    for (const std::string& word : *part) command += " " + word;
  return "talverin: \"" + named + "\" is an option, which goes before the settings files: " +
         command + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  // The console's bytes are the program's to choose: messages end their
  // lines as the host does, and a dry run shows the files' bytes as they
  // are.
  write_bytes_as_they_are(stdout);
  write_bytes_as_they_are(stderr);
  use_message_streams(stdout, stderr);
  // Options come before the settings file. A word counts as an option only
  // when no file of that name exists: a settings file that happens to bear
  // such a name is still read.
  ProgramOptions options;
  int next = 1;
  for (; next < argc && !path_exists(argv[next]); ++next) {
    std::string argument = argv[next];
    if (is_help_request(argument)) return say_and_end(usage_text(), 0);
    if (is_version_request(argument)) return say_and_end(version_text(), 0);
    if (is_update_option(argument)) {
      options.update = true;
    } else if (is_dry_run_option(argument)) {
      options.dry_run = true;
    } else if (is_quiet_option(argument)) {
      options.quiet = true;
    } else if (is_descriptions_option(argument)) {
      options.descriptions = true;
    } else if (is_backup_option(argument)) {
      options.backup = true;
    } else if (is_check_option(argument)) {
      options.check = true;
    } else if (is_area_option(argument) || is_areas_from_option(argument)) {
      if (next + 1 == argc) {
        std::string what = is_area_option(argument) ? "a pattern" : "a file";
        return say_and_end("talverin: " + argument + " needs " + what + " after it\n", 1);
      }
      std::string value = argv[++next];
      (is_area_option(argument) ? options.area_patterns : options.area_files).push_back(value);
    } else {
      break;
    }
  }
  // Only an update knows which entries a file holds.
  if (options.descriptions && !options.update)
    return say_and_end("talverin: --descriptions works with --update only: talverin --update "
                       "--descriptions\n",
                       1);
  // A check changes nothing, and takes only the options that choose areas.
  if (options.check && (options.update || options.dry_run || options.backup || options.quiet))
    return say_and_end("talverin: --check changes no file and takes no --update, --dry-run, "
                       "--quiet or --backup: talverin --check\n",
                       1);
  std::vector<std::string> words(argv + 1, argv + argc);
  std::string misplaced = misplaced_option(words, static_cast<std::size_t>(next - 1));
  if (!misplaced.empty()) return say_and_end(misplaced, 1);
  options.config_named = next < argc;
  std::vector<std::string> configs(argv + next, argv + argc);
  if (configs.empty()) configs.push_back(kDefaultConfig);
  // From here on the run makes files, which an interruption removes.
  catch_interrupts();
  return end_with(run_program(configs, options, stdout, stderr));
}
