#include "control/program.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "arealist/area_choice.h"
#include "arealist/area_entry.h"
#include "arealist/tag8.h"
#include "checks/settings_warnings.h"
#include "checks/warning_text.h"
#include "formats/husky/husky_cfg.h"
#include "formats/maximus4/maxareas_toml.h"
#include "formats/msgarea/msgarea_ctl.h"
#include "formats/sqafix/sqafix_cfg.h"
#include "formats/squish/squish_cfg.h"
#include "host/file_replacement.h"
#include "host/host_files.h"
#include "settings/problem.h"
#include "settings/settings.h"
#include "formats/format.h"
#include "runner/stage_runner.h"
#include "plan/area_plan.h"
#include "plan/description_changes.h"

namespace {

// The formats a run writes, in the order of its stages; each makes the
// object that keeps its warnings for one run.
using MakeFormat = std::unique_ptr<Format> (*)();
template <typename Kind>
std::unique_ptr<Format> make() {
  return std::make_unique<Kind>();
}
const MakeFormat kFormats[] = {
    make<SquishFormat>, make<SqafixFormat>, make<MsgareaFormat>, make<HuskyFormat>,
    make<MaximusFormat>,
};
static_assert(std::size(kFormats) <= kMaxOutputFiles);

void print(std::FILE* console, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), console);
}

void print_error(std::FILE* console, const std::string& text) {
  print(console, "\nERROR!\n" + text);
}

bool cannot_open_input(int problem) {
  return problem == kCannotOpenInput || problem == kInputIsUtf16 || problem == kInputIsUtf32;
}

// The line after the open failure of a file that is no 8-bit text.
void report_text_problem(std::FILE* console, int problem) {
  if (problem == kInputIsUtf16 || problem == kInputIsUtf32)
    print(console, std::string("\nThe file is ") +
                       (problem == kInputIsUtf16 ? "UTF-16" : "UTF-32") +
                       " text: save it as plain 8-bit text.");
}

// The messages of a bone file that failed; true when there was one.
bool report_bone_problem(std::FILE* console, int problem, const std::string& bone) {
  if (cannot_open_input(problem))
    print_error(console, "Could not open bone file\n\"" + bone + "\" for reading!");
  report_text_problem(console, problem);
  if (problem == kCannotReadInput)
    print_error(console, "Could not read bone file\n\"" + bone + "\"!");
  return cannot_open_input(problem) || problem == kCannotReadInput;
}

// The settings file to read: `config`, or the default one under its name
// in another case. Empty, with the messages said, when there is none.
std::string find_config(const std::string& config, const ProgramOptions& options,
                        std::FILE* console, std::FILE* warnings_out) {
  if (path_exists(config)) return config;
  std::vector<std::string> alike;
  if (!options.config_named) alike = files_named_in_other_case(config);
  if (alike.size() == 1) return alike[0];
  print_error(console, "Could not find config file \"" + config + "\"!");
  if (alike.size() > 1) {
    std::string names;
    for (const std::string& name : alike) names += (names.empty() ? "" : ", ") + shown(name);
    print(console, "\nFiles of that name in other letter cases: " + names +
                       "; name the one to read on the command line.");
  }
  if (options.config_named && config.size() > 1 && config[0] == '-')
    print_note(warnings_out, shown(config) + " is not an option; talverin --help lists them");
  return {};
}

// Each list whose block of numbers had no room left for its new areas.
void report_full_blocks(std::FILE* out, const AreaPlan& plan, const BoneLists& lists) {
  for (std::size_t list = 0; list < plan.full_blocks.size(); ++list) {
    const AreaPlan::FullBlock& full = plan.full_blocks[list];
    if (full.areas == 0) continue;
    print_warning(out, escaped(lists[list].path) + ": its block " + std::to_string(full.first) +
                           " to " + std::to_string(full.last) + " is full; " +
                           count_of(full.areas, "new area") + " numbered from " +
                           std::to_string(full.numbered_from));
  }
}

// "a", "a and b", "a, b and c".
std::string names_of(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t at = 0; at < names.size(); ++at) {
    if (at > 0) text += at + 1 == names.size() ? " and " : ", ";
    text += escaped(names[at]);
  }
  return text;
}

// What a run that did not finish left beside a file, which a dry run tells.
void report_left_beside(std::FILE* out, const FileReplacement& output) {
  std::vector<std::string> left = output.left_beside();
  if (left.empty()) return;
  std::vector<std::string> quoted;
  for (const std::string& path : left) quoted.push_back(shown(path, path.size()));
  print_warning(out, "a run that did not finish left " + names_of(quoted) +
                         " (unless a run now holds " + (left.size() > 1 ? "them" : "it") +
                         "); the next run removes " + (left.size() > 1 ? "them" : "it"));
}

// What keeping the files of an update in step did: the files that failed
// (none put in place then), or the file that failed while they were put in
// place, with those put in place before it.
struct InStep {
  std::vector<std::string> failed;
  std::string failed_in_place;
  std::vector<std::string> in_place;
};

void report_in_step(std::FILE* out, const InStep& step) {
  if (!step.failed.empty())
    print_note(out, "no file was changed: " + names_of(step.failed) +
                        " failed, and an update changes its files together");
  if (!step.failed_in_place.empty())
    print_note(out, escaped(step.failed_in_place) + " could not be put in place; " +
                        (step.in_place.empty() ? "no file" : names_of(step.in_place)) +
                        " had been, and the files after it were left as they were");
}

// Reads the patterns of the run into `choice`. False, with the messages
// said, when a file of them cannot be read or holds none.
bool read_choice(const ProgramOptions& options, AreaChoice& choice, std::FILE* console) {
  for (const std::string& pattern : options.area_patterns) choice.add(pattern);
  for (const std::string& path : options.area_files) {
    std::size_t before = choice.patterns().size();
    int problem = read_area_patterns(path, choice);
    if (problem == kCannotReadInput) {
      print_error(console, "Could not read area list\n\"" + path + "\"!");
      return false;
    }
    if (problem != kNoProblem) {
      print_error(console, "Could not open area list\n\"" + path + "\" for reading!");
      report_text_problem(console, problem);
      return false;
    }
    // An empty list would otherwise take every area of the bone file.
    if (choice.patterns().size() == before) {
      print(console, "talverin: \"" + escaped(path) + "\" names no area\n");
      return false;
    }
  }
  return true;
}

// Names each pattern that matches no area of the lists. Returns the
// problem state of reading them, `failed` the list that failed; `matched`
// says whether all did.
int check_every_pattern_matches(const BoneLists& lists, const AreaChoice& choice,
                                std::FILE* console, bool& matched, std::string& failed) {
  const std::vector<std::string>& patterns = choice.patterns();
  std::vector<bool> used(patterns.size(), false);
  std::size_t left = patterns.size();
  ListsReader bone(lists);
  int problem = bone.open();
  AreaEntry entry;
  while (problem == kNoProblem && left > 0 && bone.read_area_entry(entry)) {
    for (std::size_t at = 0; at < patterns.size(); ++at) {
      if (used[at] || !tag_matches(patterns[at], entry.tag)) continue;
      used[at] = true;
      --left;
    }
  }
  if (problem == kNoProblem) problem = bone.problem();
  if (problem != kNoProblem) {
    failed = bone.failed_path();
    return problem;
  }
  std::string names;
  for (std::size_t list = 0; list < lists.size(); ++list) {
    if (list > 0) names += list + 1 == lists.size() ? " or " : ", ";
    names += '"';
    names += escaped(lists[list].path);
    names += '"';
  }
  for (std::size_t at = 0; at < patterns.size(); ++at)
    if (!used[at])
      print(console, "talverin: no area of " + names + " matches \"" + escaped(patterns[at]) +
                         "\"\n");
  matched = left == 0;
  return kNoProblem;
}

// Names each SKIP pattern that matches no area of its own list, most likely
// a typo; the run goes on as it is.
void report_unmatched_skips(std::FILE* out, const BoneLists& lists) {
  std::vector<std::vector<bool>> used(lists.size());
  bool any = false;
  for (std::size_t list = 0; list < lists.size(); ++list) {
    used[list].assign(lists[list].settings->SKIP.size(), false);
    any |= !used[list].empty();
  }
  if (!any) return;
  ListsReader bone(lists);
  bone.keep_skipped();
  if (bone.open() != kNoProblem) return;
  AreaEntry entry;
  while (bone.read_area_entry(entry)) {
    const std::vector<std::string>& skip = lists[entry.list].settings->SKIP;
    for (std::size_t at = 0; at < skip.size(); ++at)
      if (!used[entry.list][at] && tag_matches(skip[at], entry.tag)) used[entry.list][at] = true;
  }
  // A list that fails is the run's to tell.
  if (bone.problem() != kNoProblem) return;
  for (std::size_t list = 0; list < lists.size(); ++list) {
    const std::vector<std::string>& skip = lists[list].settings->SKIP;
    for (std::size_t at = 0; at < skip.size(); ++at)
      if (!used[list][at])
        print_warning(out, (lists.size() > 1 ? escaped(lists[list].config) + ": " : "") +
                               "SKIP " + shown(skip[at]) + " matches no area of " +
                               escaped(lists[list].path));
  }
}

// Checks each area of the lists that the run takes, for the warnings, and
// finds their file echo lines. Returns the problem state of reading them,
// `failed` the list that failed.
int check_listed_areas(const BoneLists& lists, const AreaChoice* choice, Warnings& warnings,
                       std::string& failed) {
  ListsReader bone(lists, choice, warnings.file_echo_lines());
  int problem = bone.open();
  AreaEntry entry;
  ShortName name;
  while (problem == kNoProblem && bone.read_area_entry(entry)) {
    derive_tag8(entry.tag, name);
    warnings.check_area(entry, name);
  }
  if (problem == kNoProblem) problem = bone.problem();
  if (problem != kNoProblem) failed = bone.failed_path();
  return problem;
}

// Whether the file of stage `file` is one that an earlier stage writes,
// however the two names spell it: it gets that stage's entries only, and no
// reader but that stage's looks at it.
bool named_by_earlier_stage(const Settings& settings, const std::vector<Format*>& formats,
                            std::size_t file) {
  const std::string& output = formats[file]->output(settings);
  for (std::size_t earlier = 0; earlier < file; ++earlier) {
    const std::string& other = formats[earlier]->output(settings);
    if (!other.empty() && name_one_file(other, output)) return true;
  }
  return false;
}

// Every warning of the run, in one order: the areas, each format's, the
// short names, and each format's again; of the formats, the first
// `reported`, whose stages count as run.
void report_warnings(std::FILE* out, Warnings& warnings, const std::vector<Format*>& formats,
                     std::size_t reported) {
  std::vector<Format*> stages(formats.begin(), formats.begin() + static_cast<std::ptrdiff_t>(reported));
  warnings.report_areas(out);
  for (const Format* format : stages) format->report(out, ReportPart::kBeforeShortNames);
  warnings.report_short_names(out);
  for (const Format* format : stages) format->report(out, ReportPart::kAfterShortNames);
  for (const Format* format : stages) format->report(out, ReportPart::kLast);
}

// One settings file of the run, as read.
struct SettingsFile {
  std::string path;
  Settings settings;
  SettingsNotes notes;
};

// Reads every settings file of the run, the default one when none is
// named. False, with the messages said, when one is missing or unreadable:
// nothing else is looked at then.
bool read_settings_files(const std::vector<std::string>& named, const ProgramOptions& options,
                         std::FILE* console, std::FILE* warnings_out,
                         std::vector<SettingsFile>& files) {
  files.resize(named.size());
  for (std::size_t at = 0; at < named.size(); ++at) {
    SettingsFile& file = files[at];
    init(file.settings);
    file.path = find_config(named[at], options, console, warnings_out);
    if (file.path.empty()) return false;
    if (int problem = get_config(file.path, file.settings, &file.notes); problem != kNoProblem) {
      print_error(console, "Could not open config file\n\"" + file.path + "\" for reading!");
      report_text_problem(console, problem);
      return false;
    }
  }
  return true;
}

// The warnings about the settings files: the lines of each that set
// nothing, then each warning about a value once, with the files it holds
// for.
void report_settings_files(std::FILE* out, const std::vector<SettingsFile>& files,
                           const std::vector<Format*>& formats) {
  SettingsWarnings values;
  for (const SettingsFile& file : files) {
    report_idle_lines(out, file.path, file.notes);
    std::vector<FileSetting> named{{"BONE", &file.settings.BONE}};
    for (const Format* format : formats)
      named.emplace_back(format->keyword(), &format->output(file.settings));
    check_file_names(values, file.path, named);
    for (const Format* format : formats) format->check_settings(values, file.path, file.settings);
    check_sqpath(values, file.path, file.notes);
    check_mans(values, file.path, file.notes);
  }
  values.print(out, files.size() > 1);
}

// Every settings file of a run names the same output files, which get the
// lists of all of them; false, with the message said, when one does not.
bool same_files_named(const std::vector<SettingsFile>& files, const std::vector<Format*>& formats,
                      std::FILE* console) {
  const Settings& first = files.front().settings;
  for (std::size_t at = 1; at < files.size(); ++at) {
    for (const Format* format : formats) {
      const std::string& ours = format->output(first);
      const std::string& theirs = format->output(files[at].settings);
      if (ours.empty() && theirs.empty()) continue;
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
      print(console, "talverin: " + named(files[at], theirs) + " where " +
                         named(files.front(), ours) +
                         ": the settings files of one run name the same files\n");
      return false;
    }
  }
  return true;
}

// Refuses a file echo list, which an info pack ships beside the echomail
// list and would give every file one area "Area"; true when one was.
bool refuse_file_echo_list(const BoneLists& lists, std::FILE* console) {
  for (std::size_t at = 0; at < lists.size(); ++at) {
    if (!is_file_echo_list(lists[at].path)) continue;
    print(console, "talverin: \"" + escaped(lists[at].path) +
                       "\" is a file echo list (Area TAG level flags description), not a list "
                       "of message areas\n");
    return true;
  }
  return false;
}

// The run, its messages to `console` and `warnings_out`; `changed` says
// whether it put any file in place.
int run_steps(const std::vector<std::string>& configs, const ProgramOptions& options,
              std::FILE* console, std::FILE* warnings_out, bool* changed) {
  // A dry run shows exactly the bytes that would be appended, so its whole
  // console text is the same bytes on every host.
  if (options.dry_run) write_bytes_as_they_are(console);
  std::vector<SettingsFile> settings_files;
  if (!read_settings_files(configs, options, console, warnings_out, settings_files)) return 1;
  std::vector<std::unique_ptr<Format>> owned;
  std::vector<Format*> formats;
  for (MakeFormat make_format : kFormats) {
    owned.push_back(make_format());
    formats.push_back(owned.back().get());
  }
  report_settings_files(warnings_out, settings_files, formats);
  if (!same_files_named(settings_files, formats, console)) return 1;
  // The first settings file names the files; each list's own settings give
  // its areas' entries.
  const Settings& settings = settings_files.front().settings;

  // Nothing is touched before every list is known to be one of message
  // areas, and the lines of each are counted for the next to number on.
  BoneLists lists;
  for (const SettingsFile& file : settings_files) lists.add(file.settings, file.path);
  name_lines_of(&lists);
  bool any_stage = !formats_written(settings, formats, false).empty();
  if (any_stage && refuse_file_echo_list(lists, console)) return 1;
  std::string failed_list = settings.BONE;
  if (any_stage && lists.size() > 1) {
    int problem = lists.number_lines(failed_list);
    if (report_bone_problem(console, problem, failed_list)) return 1;
  }

  // A pattern that chooses nothing is a mistyped tag: the run stops before
  // any file is touched.
  AreaChoice choice;
  if (!read_choice(options, choice, console)) return 1;
  if (!choice.patterns().empty()) {
    bool matched = false;
    int problem = check_every_pattern_matches(lists, choice, console, matched, failed_list);
    if (report_bone_problem(console, problem, failed_list) || !matched) return 1;
  }

  if (any_stage) report_unmatched_skips(warnings_out, lists);

  // The formats whose files the run writes, and of those the ones that
  // name message bases, asked for every area.
  const std::vector<const Format*> writing = formats_written(settings, formats, false);
  const std::vector<const Format*> naming_bases = formats_written(settings, formats, true);
  std::vector<const Format*> tossers;
  for (const Format* format : writing)
    if (format->reads_tosser_words()) tossers.push_back(format);
  auto taken_by_one = [&settings](const std::vector<const Format*>& some) {
    return [&settings, &some](std::string_view tag) { return taken_by_one_of(some, settings, tag); };
  };
  auto left_out_by_one = [&settings, &tossers](std::string_view tag) {
    for (const Format* format : tossers)
      if (!format->takes(settings, tag)) return true;
    return false;
  };
  Warnings warnings(lists, {taken_by_one(writing), taken_by_one(naming_bases), left_out_by_one,
                            !naming_bases.empty()});

  // Every output is locked before any is read, since an update decides
  // from all of them what each gets, and stays locked until its new file
  // is put in place. A dry run only checks that it could be.
  // An update changes its files together: once one cannot be locked, the
  // later ones are only checked, and held back when they could be written,
  // so that of two updates at once one gets every file.
  std::unique_ptr<FileReplacement> outputs[kMaxOutputFiles];
  bool ready[kMaxOutputFiles] = {};
  bool same_as_earlier[kMaxOutputFiles] = {};
  bool held[kMaxOutputFiles] = {};
  bool lock_failed = false;
  for (std::size_t file = 0; file < formats.size(); ++file) {
    const std::string& output = formats[file]->output(settings);
    if (output.empty()) continue;
    outputs[file] = std::make_unique<FileReplacement>(output);
    if (named_by_earlier_stage(settings, formats, file)) {
      outputs[file]->refuse_as_earlier_stages();
      same_as_earlier[file] = true;
      continue;
    }
    bool only_check = options.dry_run || (options.update && lock_failed);
    ready[file] = only_check ? outputs[file]->check() : outputs[file]->lock();
    held[file] = only_check && !options.dry_run && ready[file];
    lock_failed |= !ready[file];
    if (options.dry_run) report_left_beside(warnings_out, *outputs[file]);
  }

  // A file that must never get a tag twice learns the lists' repeats from
  // one reading of them first; an update's plan finds them itself.
  const AreaChoice* chosen = choice.patterns().empty() ? nullptr : &choice;
  RepeatedTags repeats;
  bool keeps_once = std::any_of(writing.begin(), writing.end(), [](const Format* format) {
    return format->keeps_each_tag_once();
  });
  if (any_stage && keeps_once && !options.update) {
    int problem = repeats.read(lists, chosen, failed_list);
    if (report_bone_problem(console, problem, failed_list)) {
      report_warnings(warnings_out, warnings, formats, formats.size());
      return 1;
    }
  }

  // Outside an update, the areas the stages write are checked from one
  // reading of the lists; an update's plan checks those it decides.
  if (any_stage && !options.update) {
    int problem = check_listed_areas(lists, chosen, warnings, failed_list);
    if (report_bone_problem(console, problem, failed_list)) {
      report_warnings(warnings_out, warnings, formats, formats.size());
      return 1;
    }
  }

  // An update, and a dry run's header lines, need to know before the first
  // stage what each stage will append; every run, the numbers of its new
  // areas.
  AreaPlan plan;
  std::vector<DescriptionChanges> description_changes;
  UpdateReport report;
  report.name_every = options.dry_run;
  if (any_stage && (options.update || options.dry_run)) {
    if (options.update) warnings.plan_decides_bases();
    DescriptionCheck descriptions(settings, lists, formats, options.dry_run,
                                  UpdateReport::kMostNamed, options.descriptions);
    int problem =
        options.update
            ? plan_update(settings, lists, formats, choice, plan, warnings, &descriptions,
                          &report)
            : plan_append(settings, lists, formats, choice, keeps_once ? &repeats : nullptr, plan);
    if (options.update && problem == kNoProblem) {
      descriptions.finish(description_changes);
      add_descriptions(report, description_changes, descriptions.differing(),
                       descriptions.taken());
      for (std::size_t file = 0; file < formats.size(); ++file)
        plan.files[file].edits = std::move(description_changes[file].edits);
    }
    if (report_bone_problem(console, problem, plan.failed_list)) {
      report_warnings(warnings_out, warnings, formats, formats.size());
      return 1;
    }
  } else {
    set_plain_numbers(settings, lists, plan);
  }

  // The stages of the files not held back run side by side on one reading
  // of the lists (a dry run's in turn); the messages come in the order of
  // the stages.
  std::vector<int> stages;
  std::vector<StageToRun> run_now;
  for (std::size_t file = 0; file < formats.size(); ++file) {
    if (formats[file]->output(settings).empty()) continue;
    int index = static_cast<int>(file);
    stages.push_back(index);
    if (!held[file])
      run_now.push_back({formats[file], index, &formats[file]->output(settings),
                         outputs[file].get(), ready[file]});
  }
  StageReading reading{lists, chosen, options.update ? &plan : nullptr,
                       keeps_once && !options.update ? &repeats : nullptr,
                       options.dry_run ? console : nullptr};
  // A dry run shows each file's entries in turn, each with its outcome.
  StageOutcome outcomes[kMaxOutputFiles];
  if (!options.dry_run) {
    std::vector<StageOutcome> ran = run_stages(settings, run_now, reading, plan, failed_list);
    for (std::size_t at = 0; at < run_now.size(); ++at) outcomes[run_now[at].file] = ran[at];
  }

  // An update changes its files together: when a stage failed, what the
  // others made is not put in place, and when putting one in place fails,
  // nor are the files after it.
  InStep step;
  bool in_step = options.update && !options.dry_run && stages.size() > 1;
  for (const StageToRun& stage : run_now)
    if (in_step && outcomes[stage.file].problem != kNoProblem && !same_as_earlier[stage.file])
      step.failed.push_back(*stage.path);
  auto held_back = [&] { return !step.failed.empty() || !step.failed_in_place.empty(); };
  auto tell_left = [&](const std::string& output) {
    print(console, "\n " + output + " left as it was: the files of an update change together.\n");
  };

  int status = 0;
  std::size_t reported_formats = formats.size();
  for (int file : stages) {
    Format& format = *formats[static_cast<std::size_t>(file)];
    const std::string& output = format.output(settings);
    if (held[file]) {
      tell_left(output);
      continue;
    }
    if (options.dry_run)
      for (const StageToRun& stage : run_now)
        if (stage.file == file) outcomes[file] = run_stages(settings, {stage}, reading, plan, failed_list)[0];
    int problem = outcomes[file].problem;
    bool to_put_in_place = outcomes[file].to_put_in_place;
    if (to_put_in_place && in_step && held_back()) {
      outputs[file]->abandon();
      tell_left(output);
      continue;
    }
    if (to_put_in_place && !outputs[file]->commit()) problem = kCannotWriteOutput;
    if (to_put_in_place && in_step && problem == kNoProblem) step.in_place.push_back(output);
    if (to_put_in_place && in_step && problem != kNoProblem) step.failed_in_place = output;
    if (problem == kNoProblem) {
      // An update that finds nothing new leaves the file as it was, its
      // time stamp with it.
      bool left = options.update && plan.files[file].unchanged() && outputs[file]->exists();
      if (!options.dry_run && !options.quiet)
        print(console, "\n " + output + (left ? ": nothing new, left as it was.\n"
                                              : " successfully written.\n"));
      continue;
    }
    status = 1;
    if (problem == kCannotOpenOutput || problem == kCannotWriteOutput) {
      print_error(console, std::string(problem == kCannotOpenOutput ? "Could not open "
                                                                    : "Could not write ") +
                               format.file_kind() + "\n\"" + output + "\"!");
      const std::string& reason = outputs[file]->reason();
      if (!reason.empty()) print(console, "\n" + reason);
    }
    // Without its bone file no later stage can run: what the later ones
    // did is passed over.
    if (report_bone_problem(console, problem, failed_list)) {
      for (int later : stages)
        if (later > file) outputs[later]->abandon();
      reported_formats = static_cast<std::size_t>(file) + 1;
      break;
    }
  }
  for (const std::unique_ptr<FileReplacement>& output : outputs)
    if (output != nullptr && output->replaced()) *changed = true;
  if (options.update) {
    // New areas are told as added by a run that added them, or would.
    if (!options.dry_run && !*changed) report.new_areas.clear();
    // So are descriptions taken; else they are told as differing.
    if (options.descriptions)
      report.taking = options.dry_run ? UpdateReport::Taking::kWouldBe
                      : *changed      ? UpdateReport::Taking::kTaken
                                      : UpdateReport::Taking::kNo;
    std::vector<std::string> names;
    std::uint8_t run_files = 0;
    for (int file : stages) run_files = static_cast<std::uint8_t>(run_files | 1u << file);
    for (const Format* format : formats) names.push_back(format->output(settings));
    print_update_report(warnings_out, report, lists, names, run_files);
  }
  report_full_blocks(warnings_out, plan, lists);
  report_warnings(warnings_out, warnings, formats, reported_formats);
  report_in_step(warnings_out, step);
  name_lines_of(nullptr);
  return status;
}

}  // namespace

int run_program(const std::vector<std::string>& configs, const ProgramOptions& options,
                std::FILE* console, std::FILE* warnings_out) {
  bool changed = false;
  if (!options.quiet) return run_steps(configs, options, console, warnings_out, &changed);
  // Quiet: what the run says is held back, and said only when it changed a
  // file or failed, so that a run with nothing to tell sends no mail.
  std::FILE* said = open_scratch_file();
  std::FILE* warned = open_scratch_file();
  if (said == nullptr || warned == nullptr) {
    if (said != nullptr) std::fclose(said);
    if (warned != nullptr) std::fclose(warned);
    return run_steps(configs, options, console, warnings_out, &changed);
  }
  int status = run_steps(configs, options, said, warned, &changed);
  if (status != 0 || changed) {
    if (options.dry_run) write_bytes_as_they_are(console);
    for (auto [from, to] : {std::pair{said, console}, std::pair{warned, warnings_out}}) {
      std::fflush(from);
      std::rewind(from);
      copy_rest(from, to);
    }
  }
  std::fclose(said);
  std::fclose(warned);
  return status;
}
