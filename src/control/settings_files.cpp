/*
 * Finds and reads the settings files of a run, reports what is wrong in their contents, and checks
 * that several of them name the same outputs. read_settings_files fills the vector that the other
 * two functions only read, so it has to succeed before they are called. A missing or unreadable
 * file ends the reading at once with a message on the console. Doubtful contents do not: their
 * warnings come afterwards, from report_settings_files.
 */
#include "control/settings_files.h"

#include "checks/settings_warnings.h"
#include "checks/warning_text.h"
#include "control/messages.h"
#include "host/host_files.h"

namespace {

// The settings file to read: `config`, or the default one under its name
// in another case. Empty, with the messages said, when there is none.
std::string find_config(const std::string& config, const ProgramOptions& options,
                        std::FILE* console, std::FILE* warnings_out) {
  // The exact name wins before any search, so another file whose name differs only in case cannot
  // make the choice ambiguous.
  if (path_exists(config)) return config;
  std::vector<std::string> alike;
  // Only the default name is looked for in other cases. For a name the user gave, `alike` stays
  // empty and the error follows.
  if (!options.config_named) alike = files_named_in_other_case(config);
  if (alike.size() == 1) return alike[0];
  print_console_error(console, "Could not find config file \"" + config + "\"!");
  if (alike.size() > 1) {
    std::string names;
    for (const std::string& name : alike) names += (names.empty() ? "" : ", ") + shown(name);
    print(console, "\nFiles of that name in other letter cases: " + names +
                       "; name the one to read on the command line.");
  }
  // A mistyped option can arrive here as a settings file name: --updat gets this note after the
  // error, a lone - does not.
  if (options.config_named && config.size() > 1 && config[0] == '-')
    print_note(warnings_out, shown(config) + " is not an option; talverin --help lists them");
  return {};
}

}  // namespace

bool read_settings_files(const std::vector<std::string>& named, const ProgramOptions& options,
                         std::FILE* console, std::FILE* warnings_out,
                         std::vector<SettingsFile>& files) {
  // Sized once, before any reference into it is taken, so nothing moves during the loop. An empty
  // `named` gives no files and true, so the default name must already be in it.
  files.resize(named.size());
  for (std::size_t at = 0; at < named.size(); ++at) {
    SettingsFile& file = files[at];
    init(file.settings);
    file.path = find_config(named[at], options, console, warnings_out);
    if (file.path.empty()) return false;
    ReadProblem problem = get_config(file.path, file.settings, &file.notes);
    if (problem != ReadProblem::kNone) {
      print(console, read_failure("config file", file.path, problem));
      return false;
    }
  }
  return true;
}

void report_settings_files(std::FILE* out, const std::vector<SettingsFile>& files,
                           const std::vector<Format*>& formats, Mistakes* mistakes) {
  // Shared by all the files, so it is printed only after the loop; idle lines are told file by
  // file inside it.
  SettingsWarnings values;
  for (const SettingsFile& file : files) {
    report_idle_lines(out, file.path, file.notes, mistakes);
    // Holds addresses, not copies, of the texts, so it is built anew for each file.
    std::vector<FileSetting> named{{"BONE", &file.settings.BONE}};
    for (const Format* format : formats)
      named.emplace_back(format->keyword(), &format->output(file.settings));
    named.emplace_back("SQPATH", &file.notes.sqpath_as_written);
    check_file_names(values, file.path, named, file.notes);
    for (const Format* format : formats)
      format->check_settings(values, file.path, file.settings, file.notes);
    check_sqpath(values, file.path, file.notes);
    check_mans(values, file.path, file.notes);
    const Settings& s = file.settings;
    // The DOS programs' files take the texts byte for byte.
    if (!s.SQCFG.empty() || !s.SQACFG.empty() || !s.MSGCTL.empty())
      check_dos_texts(values, file.path,
                    {{"SQPATH", &s.SQPATH}, {"SQSTR", &s.SQSTR}, {"GROUP", &s.GROUP},
                     {"FLAGS", &s.FLAGS}, {"DEFACS", &s.DEFACS}, {"DESCPREF", &s.DESCPREF},
                     {"DESCMID", &s.DESCMID}, {"DEFSTYLE", &s.DEFSTYLE}, {"ORIGIN", &s.ORIGIN}},
                    file.notes);
  }
  values.print(out, files.size() > 1, mistakes != nullptr);
  if (mistakes != nullptr) values.add_mistakes(*mistakes);
}

bool same_files_named(const std::vector<SettingsFile>& files, const std::vector<Format*>& formats,
                      std::FILE* console) {
  // Comparing each file with the first is enough. With one file the loop does not run and the
  // answer is true; an empty vector is not allowed.
  const Settings& first = files.front().settings;
  for (std::size_t at = 1; at < files.size(); ++at) {
    for (const Format* format : formats) {
      const std::string& ours = format->output(first);
      const std::string& theirs = format->output(files[at].settings);
      if (ours.empty() && theirs.empty()) continue;
      // Two spellings pass when name_one_file takes them for one file. A name on one side only
      // falls through to the message.
      if (!ours.empty() && !theirs.empty() && (ours == theirs || name_one_file(ours, theirs)))
        continue;
      auto named = [&](const SettingsFile& file, const std::string& path) {
        std::string text = shown(file.path, file.path.size());
        text += path.empty() ? " names no " : " names ";
        text += format->keyword();
        if (!path.empty()) {
          text += ' ';
          text += shown(path, path.size());
        }
        return text;
      };
      // If a.cfg has no SQCFG and b.cfg sets it to sq.cfg, this says that b.cfg names SQCFG sq.cfg
      // where a.cfg names no SQCFG. Only the first difference is told.
      print(console, "talverin: " + named(files[at], theirs) + " where " +
                         named(files.front(), ours) +
                         ": the settings files of one run name the same files\n");
      return false;
    }
  }
  return true;
}
