#include "control/program.h"

#include <algorithm>
#include <memory>

#include "arealist/area_choice.h"
#include "arealist/area_entry.h"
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
#include "stages/format.h"
#include "update/area_plan.h"
#include "update/description_changes.h"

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
bool report_bone_problem(std::FILE* console, int problem, const Settings& settings) {
  if (cannot_open_input(problem))
    print_error(console, "Could not open bone file\n\"" + settings.BONE + "\" for reading!");
  report_text_problem(console, problem);
  if (problem == kCannotReadInput)
    print_error(console, "Could not read bone file\n\"" + settings.BONE + "\"!");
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

// What an update run found for one file.
void print_update_summary(std::FILE* out, const std::string& path,
                          const AreaPlan::FileState& state) {
  std::string file = escaped(path) + ": ";
  print_note(out, file + count_of(state.new_areas, "new area") + ", " +
                      std::to_string(state.already_there) + " already there" +
                      (state.left_out == 0 ? ""
                                           : ", " + std::to_string(state.left_out) +
                                                 " left out that it cannot take"));
  if (state.dropped == 0) return;
  std::string examples;
  for (const std::string& tag : state.dropped_examples)
    examples += (examples.empty() ? "" : ", ") + shown(tag);
  print_note(out, file + count_of(state.dropped, "area") +
                      " that the bone file no longer lists, first " + examples +
                      (state.dropped > state.dropped_examples.size() ? ", ..." : "") +
                      "; nothing is removed");
}

// The descriptions that the list changed in one file: how many, the first,
// and in a dry run each of them.
void print_description_changes(std::FILE* out, const std::string& path,
                               const DescriptionChanges& changes, bool each) {
  if (changes.count == 0) return;
  std::string file = escaped(path) + ": ";
  auto change = [](const DescriptionChange& shown) {
    // Descriptions differ anywhere, so more of them is shown than of a tag.
    constexpr std::size_t kMostShown = 200;
    return escaped(shown.tag) + ": " + ::shown(shown.held, kMostShown) + " -> " +
           ::shown(shown.written, kMostShown);
  };
  print_note(out, file + count_of(changes.count, "area") +
                      " whose description in the list differs (first: " +
                      change(changes.shown.front()) + ")");
  if (!each) return;
  for (const DescriptionChange& shown : changes.shown)
    print_note(out, file + "description of " + change(shown) + at_line(shown.line));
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

// Names each pattern that matches no area of the bone file. Returns the
// problem state of reading the bone file; `matched` says whether all did.
int check_every_pattern_matches(const Settings& settings, const AreaChoice& choice,
                                std::FILE* console, bool& matched) {
  const std::vector<std::string>& patterns = choice.patterns();
  std::vector<bool> used(patterns.size(), false);
  std::size_t left = patterns.size();
  std::FILE* file = open_for_reading(settings.BONE);
  if (file == nullptr) return kCannotOpenInput;
  BoneReader bone(file);
  if (int problem = text_problem(bone.encoding()); problem != kNoProblem) return problem;
  AreaEntry entry;
  while (left > 0 && bone.read_area_entry(entry)) {
    for (std::size_t at = 0; at < patterns.size(); ++at) {
      if (used[at] || !tag_matches(patterns[at], entry.tag)) continue;
      used[at] = true;
      --left;
    }
  }
  if (bone.failed()) return kCannotReadInput;
  for (std::size_t at = 0; at < patterns.size(); ++at)
    if (!used[at])
      print(console, "talverin: no area of \"" + escaped(settings.BONE) + "\" matches \"" +
                         escaped(patterns[at]) + "\"\n");
  matched = left == 0;
  return kNoProblem;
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
// short names, and each format's again.
void report_warnings(std::FILE* out, Warnings& warnings, const std::vector<Format*>& formats) {
  warnings.report_areas(out);
  for (const Format* format : formats) format->report(out, ReportPart::kBeforeShortNames);
  warnings.report_short_names(out);
  for (const Format* format : formats) format->report(out, ReportPart::kAfterShortNames);
  for (const Format* format : formats) format->report(out, ReportPart::kLast);
}

}  // namespace

int run_program(const std::string& named_config, const ProgramOptions& options,
                std::FILE* console, std::FILE* warnings_out) {
  // A dry run shows exactly the bytes that would be appended, so its whole
  // console text is the same bytes on every host.
  if (options.dry_run) write_bytes_as_they_are(console);
  Settings settings;
  init(settings);
  std::string config = find_config(named_config, options, console, warnings_out);
  if (config.empty()) return 1;
  SettingsNotes notes;
  if (int problem = get_config(config, settings, &notes); problem != kNoProblem) {
    print_error(console,
                "Could not open config file\n\"" + config + "\" for reading!");
    report_text_problem(console, problem);
    return 1;
  }
  std::vector<std::unique_ptr<Format>> owned;
  std::vector<Format*> formats;
  for (MakeFormat make_format : kFormats) {
    owned.push_back(make_format());
    formats.push_back(owned.back().get());
  }

  std::vector<FileSetting> files{{"BONE", &settings.BONE}};
  for (const Format* format : formats) files.emplace_back(format->keyword(), &format->output(settings));
  report_setting_lines(warnings_out, config, notes, files);
  for (const Format* format : formats) format->report_settings(warnings_out, settings);
  report_sqpath(warnings_out, notes);

  // The file echo list that an info pack ships beside the echomail list
  // would give every file one area "Area": the run stops before any file is
  // touched.
  if (!formats_written(settings, formats, false).empty() && is_file_echo_list(settings.BONE)) {
    print(console, "talverin: \"" + escaped(settings.BONE) +
                       "\" is a file echo list (Area TAG level flags description), not a list "
                       "of message areas\n");
    return 1;
  }

  // A pattern that chooses nothing is a mistyped tag: the run stops before
  // any file is touched.
  AreaChoice choice;
  if (!read_choice(options, choice, console)) return 1;
  if (!choice.patterns().empty()) {
    bool matched = false;
    int problem = check_every_pattern_matches(settings, choice, console, matched);
    if (report_bone_problem(console, problem, settings) || !matched) return 1;
  }

  // The formats whose files the run writes, and of those the ones that
  // name message bases, asked for every area.
  const std::vector<const Format*> writing = formats_written(settings, formats, false);
  const std::vector<const Format*> naming_bases = formats_written(settings, formats, true);
  auto taken_by_one = [&settings](const std::vector<const Format*>& some) {
    return [&settings, &some](std::string_view tag) { return taken_by_one_of(some, settings, tag); };
  };
  Warnings warnings(settings, {taken_by_one(writing), taken_by_one(naming_bases)});

  // Every output is locked before any is read, since an update decides
  // from all of them what each gets, and stays locked until its stage has
  // put the new file in place. A dry run only checks that it could be.
  StageMode mode;
  if (!choice.patterns().empty()) mode.choice = &choice;
  mode.file_echo_lines = warnings.file_echo_lines();
  std::unique_ptr<FileReplacement> outputs[kMaxOutputFiles];
  bool any_stage = false;
  for (std::size_t file = 0; file < formats.size(); ++file) {
    const std::string& output = formats[file]->output(settings);
    if (output.empty()) continue;
    any_stage = true;
    outputs[file] = std::make_unique<FileReplacement>(output);
    mode.outputs[file] = outputs[file].get();
    if (named_by_earlier_stage(settings, formats, file)) {
      outputs[file]->refuse_as_earlier_stages();
      continue;
    }
    mode.ready[file] = options.dry_run ? outputs[file]->check() : outputs[file]->lock();
  }

  // A file that must never get a tag twice learns the list's repeats from
  // one reading of it first; an update's plan finds them itself.
  RepeatedTags repeats;
  bool keeps_once = std::any_of(writing.begin(), writing.end(), [](const Format* format) {
    return format->keeps_each_tag_once();
  });
  if (any_stage && keeps_once && !options.update) {
    int problem = repeats.read(settings.BONE, mode.choice);
    if (report_bone_problem(console, problem, settings)) {
      report_warnings(warnings_out, warnings, formats);
      return 1;
    }
    mode.repeats = &repeats;
  }

  // An update, and a dry run's header lines, need to know before the first
  // stage what each stage will append.
  AreaPlan plan;
  std::vector<DescriptionChanges> description_changes;
  if (any_stage && (options.update || options.dry_run)) {
    if (options.update) warnings.plan_decides_bases();
    DescriptionCheck descriptions(settings, formats, options.dry_run);
    int problem = options.update
                      ? plan_update(settings, formats, choice, plan, warnings, &descriptions)
                      : plan_append(settings, formats, choice, mode.repeats, plan);
    if (options.update && problem == kNoProblem) descriptions.finish(plan.table, description_changes);
    if (report_bone_problem(console, problem, settings)) {
      report_warnings(warnings_out, warnings, formats);
      return 1;
    }
    mode.plan = &plan;
  }
  if (options.dry_run) mode.dry_run = console;

  int status = 0;
  for (std::size_t file = 0; file < formats.size(); ++file) {
    Format& format = *formats[file];
    const std::string& output = format.output(settings);
    if (output.empty()) continue;
    int problem = format.run(settings, warnings, mode, static_cast<int>(file));
    if (problem == kNoProblem) {
      if (!options.dry_run) print(console, "\n " + output + " successfully written.\n");
      if (options.update) {
        print_update_summary(warnings_out, output, plan.files[file]);
        if (file < description_changes.size())
          print_description_changes(warnings_out, output, description_changes[file],
                                    options.dry_run);
      }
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
    // Without its bone file no later stage can run.
    if (report_bone_problem(console, problem, settings)) break;
  }
  report_warnings(warnings_out, warnings, formats);
  return status;
}
