#include "control/run.h"

#include <algorithm>

#include "arealist/tag8.h"
#include "checks/warning_text.h"
#include "host/host_files.h"
#include "plan/area_plan.h"
#include "plan/description_changes.h"

namespace {

// Reads the patterns of the run into `choice`. Empty, or the message that
// says why a file of them cannot be read or holds none.
std::string read_choice(const ProgramOptions& options, AreaChoice& choice) {
  for (const std::string& pattern : options.area_patterns) choice.add(pattern);
  for (const std::string& path : options.area_files) {
    std::size_t before = choice.patterns().size();
    ReadProblem problem = read_area_patterns(path, choice);
    if (problem != ReadProblem::kNone) return read_failure("area list", path, problem);
    // An empty list would otherwise take every area of the bone file.
    if (choice.patterns().size() == before)
      return "talverin: \"" + escaped(path) + "\" names no area\n";
  }
  return {};
}

// Where the pattern `at` of the run comes from: "linked.txt line 2", or
// empty for the command line.
std::string origin_of(const AreaChoice& choice, std::size_t at) {
  const PatternOrigin& origin = choice.origin(at);
  return origin.file.empty() ? std::string() : settings_line(origin.file, origin.line);
}

// The first listed tag of any list that `pattern` is a slip of the keys
// away from, as " (did you mean "TAG"?)", or empty.
std::string tag_meant(const BoneLists& lists, std::string_view pattern) {
  for (std::size_t list = 0; list < lists.size(); ++list)
    if (std::string near = tag_near(lists, list, pattern); !near.empty())
      return " (did you mean " + shown(near) + "?)";
  return {};
}

// "no area of "a.na" or "b.na" matches "TAG"".
std::string no_area_matches(const BoneLists& lists, const std::string& pattern) {
  std::string names;
  for (std::size_t list = 0; list < lists.size(); ++list) {
    if (list > 0) names += list + 1 == lists.size() ? " or " : ", ";
    names += '"' + escaped(lists.name(list)) + '"';
  }
  return "no area of " + names + " matches \"" + escaped(pattern) + '"';
}

// Names each pattern of the run that matches no area of the lists, with
// where it comes from; true when there is one.
bool tell_unmatched_patterns(const Run& run) {
  const std::vector<std::string>& patterns = run.choice.patterns();
  bool unmatched = false;
  for (std::size_t at = 0; at < patterns.size(); ++at) {
    if (run.summary.patterns_matched[at]) continue;
    std::string origin = origin_of(run.choice, at);
    print(run.console, "talverin: " + (origin.empty() ? "" : origin + ": ") +
                           no_area_matches(run.lists, patterns[at]) +
                           tag_meant(run.lists, patterns[at]) + "\n");
    unmatched = true;
  }
  return unmatched;
}

// Names each SKIP pattern that matches no area of its own list, most likely
// a typo. A plain run goes on as it is; an update stops at it, since the
// area it means to leave out would be added.
void tell_unmatched_skips(Run& run) {
  for (std::size_t list = 0; list < run.lists.size(); ++list) {
    const std::vector<std::string>& skip = run.lists[list].settings->SKIP;
    for (std::size_t at = 0; at < skip.size(); ++at) {
      if (run.summary.skips_matched[list][at]) continue;
      std::string text = "SKIP " + shown(skip[at]) + " matches no area of " +
                         escaped(run.lists.name(list));
      if (!run.stops_at_mistakes) {
        print_warning(run.warnings_out,
                      (run.lists.size() > 1 ? escaped(run.lists[list].config) + ": " : "") + text);
        continue;
      }
      const SettingsFile& file = run.settings_files[list];
      std::string near = tag_near(run.lists, list, skip[at]);
      run.mistakes.add(settings_line(file.path, file.notes.skip_lines[at]),
                       text + (near.empty() ? "" : " (did you mean " + shown(near) + "?)") +
                           "; a line for an area the list has dropped can go");
    }
  }
}

// Says the warnings an update held back, or with `said` false drops them.
void release_held_warnings(Run& run, bool said) {
  if (run.held_warnings == nullptr) return;
  if (said) {
    std::fflush(run.held_warnings);
    std::rewind(run.held_warnings);
    copy_rest(run.held_warnings, run.warnings_out);
  }
  std::fclose(run.held_warnings);
  run.held_warnings = nullptr;
}

// At a mistake, an update stops: it tells each and that no file changed,
// and none of the warnings it held back. True when it stops.
bool stop_at_mistakes(Run& run) {
  if (run.mistakes.empty()) return false;
  release_held_warnings(run, false);
  run.mistakes.print(run.warnings_out);
  return true;
}

// Which areas the files of the run get, for the warnings about them.
AreaReach reach_of(const Run& run) {
  const Settings& settings = *run.settings;
  std::vector<const Format*> writing = formats_written(settings, run.formats, false);
  std::vector<const Format*> naming_bases = formats_written(settings, run.formats, true);
  std::vector<const Format*> tossers;
  for (const Format* format : writing)
    if (format->reads_tosser_words()) tossers.push_back(format);
  auto taken_by_one = [&settings](std::vector<const Format*> some) {
    return [&settings, some](std::string_view tag) { return taken_by_one_of(some, settings, tag); };
  };
  auto left_out_by_one = [&settings, tossers](std::string_view tag) {
    return std::any_of(tossers.begin(), tossers.end(),
                       [&](const Format* format) { return !format->takes(settings, tag); });
  };
  return {taken_by_one(writing), taken_by_one(naming_bases), left_out_by_one,
          !naming_bases.empty()};
}

// Whether a file the run writes never gets a tag twice, and so must know
// the lists' repeats.
bool keeps_tags_once(const Run& run) {
  return std::any_of(run.outputs.begin(), run.outputs.end(), [](const Output& output) {
    return output.written() && output.format->keeps_each_tag_once();
  });
}

// The earlier output whose file is the one of `file`, however the two
// names spell it: it gets that stage's entries only, and no reader but that
// stage's looks at it. Null for none.
const Output* earlier_stage_of(const Run& run, std::size_t file) {
  for (std::size_t earlier = 0; earlier < file; ++earlier) {
    const std::string& other = *run.outputs[earlier].path;
    if (!other.empty() && name_one_file(other, *run.outputs[file].path))
      return &run.outputs[earlier];
  }
  return nullptr;
}

// Every warning of the run, in one order: the areas, each format's, the
// short names, and each format's again, of the formats whose stages count
// as run.
void report_warnings(const Run& run) {
  std::FILE* out = run.warnings_out;
  auto each_format = [&](ReportPart part) {
    for (std::size_t file = 0; file < run.formats_run; ++file) run.formats[file]->report(out, part);
  };
  run.warnings->report_areas(out);
  each_format(ReportPart::kBeforeShortNames);
  run.warnings->report_short_names(out);
  each_format(ReportPart::kAfterShortNames);
  each_format(ReportPart::kLast);
}

// The stage of one output file as the runner takes it.
StageToRun stage_of(Run& run, std::size_t file) {
  Output& output = run.outputs[file];
  return {output.format, static_cast<int>(file), output.path, output.replacement.get(),
          output.ready};
}

// What the reading for the stages reads and finds for them. Outside an
// update, the first reading also checks the areas for the warnings.
StageReading reading_of(Run& run) {
  const AreaChoice* chosen = run.choice.patterns().empty() ? nullptr : &run.choice;
  bool repeats_out = keeps_tags_once(run) && !run.options.update;
  StageReading reading{run.lists};
  reading.choice = chosen;
  if (run.options.update) reading.plan = &run.plan;
  if (repeats_out) reading.repeats = &run.summary.repeats;
  if (run.options.dry_run) reading.dry_run = run.console;
  if (run.options.update || run.areas_checked) return reading;
  run.areas_checked = true;
  Warnings& warnings = *run.warnings;
  HeldAreas* held = run.held.any_read() ? &run.held : nullptr;
  const BoneLists& lists = run.lists;
  reading.check_area = [&warnings, held, &lists](const AreaEntry& entry) {
    ShortName name;
    short_name_of(entry, name);
    warnings.check_area(entry, name);
    if (held != nullptr) held->count(lists, entry);
  };
  reading.file_echo_lines = warnings.file_echo_lines();
  return reading;
}

// Tells how the stage of one file went; false when a list failed it, and
// no later stage counts then.
bool tell_outcome(Run& run, std::size_t file, StageProblem problem) {
  Output& output = run.outputs[file];
  if (problem == StageProblem::kNone) {
    // An update that finds nothing new leaves the file as it was, its time
    // stamp with it.
    bool left = run.options.update && run.plan.files[file].unchanged() &&
                output.replacement->exists();
    if (!run.options.dry_run && !run.options.quiet)
      print(run.console, "\n " + *output.path +
                             (left ? ": nothing new, left as it was.\n" : " successfully written.\n"));
    return true;
  }
  run.status = 1;
  if (problem == StageProblem::kListFailed) {
    print(run.console, read_failure("bone file", run.failed_list, output.outcome.list_problem));
    return false;
  }
  print_console_error(run.console, std::string(problem == StageProblem::kCannotOpenOutput ? "Could not open "
                                                                                 : "Could not write ") +
                               output.format->file_kind() + "\n\"" + *output.path + "\"!");
  const std::string& reason = output.replacement->reason();
  if (!reason.empty()) print(run.console, "\n" + reason);
  return true;
}

void tell_left_as_it_was(const Run& run, const Output& output) {
  print(run.console,
        "\n " + *output.path + " left as it was: the files of an update change together.\n");
}

// After an update's plan, each pattern that matches no listed area nor an
// area the files hold: a mistake of an update, which stops at it; a dry
// run fails as a plain run does, and then returns true.
bool tell_unheld_patterns(Run& run) {
  const std::vector<std::string>& patterns = run.choice.patterns();
  std::size_t unmatched = 0;
  bool any = false;
  for (std::size_t at = 0; at < patterns.size(); ++at) {
    if (run.summary.patterns_matched[at] || run.report.unmatched[unmatched++].held) continue;
    std::string text = no_area_matches(run.lists, patterns[at]) +
                       ", nor does any area the files hold" + tag_meant(run.lists, patterns[at]);
    std::string origin = origin_of(run.choice, at);
    if (run.stops_at_mistakes) {
      run.mistakes.add(origin, text);
      continue;
    }
    print(run.console, "talverin: " + (origin.empty() ? "" : origin + ": ") + text + "\n");
    any = true;
  }
  return any;
}

// Each KEEP line that matches no area the files hold, a typo most likely,
// or the line of an entry gone from the files.
void tell_unheld_keeps(const Run& run) {
  const std::vector<std::vector<bool>>& held = run.report.keeps_held;
  for (std::size_t list = 0; list < held.size(); ++list) {
    const SettingsFile& file = run.settings_files[list];
    for (std::size_t at = 0; at < held[list].size(); ++at)
      if (!held[list][at])
        print_warning(run.warnings_out, settings_line(file.path, file.notes.keep_lines[at]) +
                                            ": KEEP " + shown(file.settings.KEEP[at]) +
                                            " matches no area the files hold");
  }
}

}  // namespace

Run::~Run() { release_held_warnings(*this, true); }

Run::Run(const ProgramOptions& options, std::vector<std::unique_ptr<Format>> formats,
         std::FILE* console, std::FILE* warnings_out)
    : options(options),
      console(console),
      warnings_out(warnings_out),
      owned_formats(std::move(formats)) {
  for (const std::unique_ptr<Format>& format : owned_formats) this->formats.push_back(format.get());
  formats_run = this->formats.size();
}

bool Run::any_stage() const {
  return std::any_of(outputs.begin(), outputs.end(),
                     [](const Output& output) { return output.written(); });
}

bool read_settings(Run& run, const std::vector<std::string>& configs) {
  if (!read_settings_files(configs, run.options, run.console, run.warnings_out,
                           run.settings_files))
    return false;
  // An update holds back the warnings until it knows that it does not stop
  // at a mistake, which is then the first thing told.
  run.stops_at_mistakes = run.options.update && !run.options.dry_run;
  if (run.stops_at_mistakes) run.held_warnings = open_scratch_file();
  report_settings_files(run.held_warnings != nullptr ? run.held_warnings : run.warnings_out,
                        run.settings_files, run.formats,
                        run.stops_at_mistakes ? &run.mistakes : nullptr);
  // A mistake in the settings may be why the files named differ, or why a
  // list or a file cannot be read.
  if (stop_at_mistakes(run)) return false;
  if (!same_files_named(run.settings_files, run.formats, run.console)) return false;
  run.settings = &run.settings_files.front().settings;
  for (const SettingsFile& file : run.settings_files)
    run.lists.add(file.settings, file.path, &file.notes);
  for (Format* format : run.formats) {
    Output& output = run.outputs.emplace_back();
    output.format = format;
    output.path = &format->output(*run.settings);
  }
  run.failed_list = run.settings->BONE;
  return true;
}

// Names each list that is not the file named as it is: the member of a
// pack, the newest of dated packs, an AREAS.BBS.
void tell_lists_read(Run& run) {
  std::FILE* out = run.held_warnings != nullptr ? run.held_warnings : run.warnings_out;
  for (std::size_t list = 0; list < run.lists.size(); ++list)
    if (!run.lists.how_read(list).empty() || run.lists.name(list) != run.lists[list].path)
      print_note(out, "list read: " + escaped(run.lists.name(list)) +
                          escaped(run.lists.how_read(list)));
}

bool read_patterns(Run& run) {
  std::string failure = read_choice(run.options, run.choice);
  if (!failure.empty()) print(run.console, failure);
  return failure.empty();
}

bool read_lists(Run& run) {
  std::string choice_failure = read_choice(run.options, run.choice);
  bool any_stage = run.any_stage();
  run.warnings = std::make_unique<Warnings>(run.lists, reach_of(run));
  // Nothing is touched before every list is known to be one of message
  // areas, its lines counted for the next to number on, and every pattern
  // known to choose an area. The plan of an update learns the listed
  // areas, each other run checks those its stages write.
  EachListedArea plan_area = [&run](const AreaEntry& entry, bool chosen) {
    plan_listed_area(run.lists, entry, chosen, run.plan, *run.warnings);
  };
  if (any_stage || !run.choice.patterns().empty())
    summarize_lists(run.lists, run.choice, keeps_tags_once(run) && !run.options.update,
                    run.options.update ? &plan_area : nullptr, run.summary);
  if (run.summary.problem == ReadProblem::kRefused) {
    print(run.console, "talverin: \"" + escaped(run.summary.failed) + "\" " +
                           escaped(run.summary.why) + "\n");
    return false;
  }
  if (any_stage && run.summary.file_echo_list) {
    print(run.console, "talverin: \"" + escaped(run.lists.name(*run.summary.file_echo_list)) +
                           "\" is a file echo list (Area TAG level flags description), not a "
                           "list of message areas\n");
    return false;
  }
  if (run.summary.problem != ReadProblem::kNone) {
    print(run.console, read_failure("bone file", run.summary.failed, run.summary.problem));
    return false;
  }
  if (!choice_failure.empty()) {
    print(run.console, choice_failure);
    return false;
  }
  // A pattern that chooses nothing is a mistyped tag, or, for an update,
  // may choose an area the list has dropped that a file holds, which its
  // plan looks for.
  if (!(run.options.update && any_stage) && tell_unmatched_patterns(run)) return false;
  if (any_stage) tell_unmatched_skips(run);
  if (run.options.update) *run.warnings->file_echo_lines() = run.summary.file_echo_lines;
  if (stop_at_mistakes(run)) return false;
  tell_lists_read(run);
  release_held_warnings(run, true);
  return true;
}

// Refuses each output whose name is the lock, the new file, the backup or
// the kept old file that the run makes beside another of its outputs:
// writing both would write one into the other. The other is written as if it stood alone.
void refuse_names_beside_others(Run& run) {
  for (Output& output : run.outputs) {
    if (!output.written()) continue;
    for (const Output& other : run.outputs) {
      if (&other == &output || !other.written() || output.refused) continue;
      const FileReplacement& beside = *other.replacement;
      if (!beside.lock_path().empty() && name_one_file(*output.path, beside.lock_path()))
        output.replacement->refuse_as_lock_of(*other.path);
      else if (!beside.new_path().empty() && name_one_file(*output.path, beside.new_path()))
        output.replacement->refuse_as_new_file_of(*other.path);
      else if (run.options.backup && !beside.backup_path().empty() &&
               name_one_file(*output.path, beside.backup_path()))
        output.replacement->refuse_as_backup_of(*other.path);
      else if (run.options.update && !beside.undo_path().empty() &&
               name_one_file(*output.path, beside.undo_path()))
        output.replacement->refuse_as_undo_of(*other.path);
      else
        continue;
      output.refused = true;
    }
  }
}

void lock_outputs(Run& run) {
  for (Output& output : run.outputs) {
    if (!output.written()) continue;
    output.replacement = std::make_unique<FileReplacement>(*output.path);
    if (run.options.backup) output.replacement->keep_backup();
    output.replacement->check();
    if (std::string why = output.format->refusal(run.lists); !why.empty()) {
      output.replacement->refuse(why);
      output.refused = true;
    }
  }
  refuse_names_beside_others(run);
  // Every output is locked before any is read, since an update decides
  // from all of them what each gets, and stays locked until its new file
  // is put in place; a dry run only checks that it could be. An update
  // changes its files together: once one cannot be locked, the later ones
  // are only checked, and held back when they could be written, so that of
  // two updates at once one gets every file.
  bool lock_failed = false;
  for (std::size_t file = 0; file < run.outputs.size(); ++file) {
    Output& output = run.outputs[file];
    if (!output.written() || output.refused) continue;
    if (const Output* earlier = earlier_stage_of(run, file)) {
      // A file that the earlier stage could not take is refused for the
      // same reason.
      if (earlier->ready || earlier->replacement->reason().empty())
        output.replacement->refuse_as_earlier_stages();
      else
        output.replacement->refuse(earlier->replacement->reason());
      output.refused = true;
      continue;
    }
    bool only_check = run.options.dry_run || (run.options.update && lock_failed);
    output.ready = only_check ? output.replacement->check() : output.replacement->lock();
    output.held_back = only_check && !run.options.dry_run && output.ready;
    lock_failed |= !output.ready;
    if (run.options.dry_run) report_left_beside(run.warnings_out, *output.replacement);
  }
}

bool plan_run(Run& run) {
  const ProgramOptions& options = run.options;
  // A run that appends every area learns which of them its files hold
  // already, to tell that it appends them again.
  if (!options.update && run.any_stage()) {
    std::vector<bool> files;  // that exist as files of their own, and that the run writes
    for (const Output& output : run.outputs)
      files.push_back(output.written() && !output.refused && output.replacement->exists() &&
                      !output.replacement->is_stream());
    run.held.read(*run.settings, run.lists.disk(), run.formats, files);
  }
  // An update, and a dry run's header lines, need to know before the first
  // stage what each stage will append; every run, the numbers of its new
  // areas.
  if (!run.any_stage() || (!options.update && !options.dry_run)) {
    set_plain_numbers(*run.settings, run.lists, run.plan);
    return true;
  }
  run.report.name_every = options.dry_run;
  ReadProblem problem;
  if (options.update) {
    run.warnings->plan_decides_bases();
    DescriptionCheck descriptions(*run.settings, run.lists, run.formats, options.dry_run,
                                  UpdateReport::kMostNamed, options.descriptions);
    const std::vector<std::string>& patterns = run.choice.patterns();
    for (std::size_t at = 0; at < patterns.size(); ++at)
      if (!run.summary.patterns_matched[at]) run.report.unmatched.push_back({patterns[at]});
    problem = plan_update(*run.settings, run.lists, run.formats, run.plan, *run.warnings,
                          &descriptions, &run.report);
    if (problem == ReadProblem::kNone) {
      std::vector<DescriptionChanges> changes;
      descriptions.finish(changes);
      add_descriptions(run.report, changes, descriptions.differing(), descriptions.taken());
      for (std::size_t file = 0; file < run.formats.size(); ++file)
        run.plan.files[file].edits = std::move(changes[file].edits);
    }
  } else {
    problem = plan_append(*run.settings, run.lists, run.formats, run.choice,
                          keeps_tags_once(run) ? &run.summary.repeats : nullptr, run.plan);
  }
  if (problem != ReadProblem::kNone) {
    print(run.console, read_failure("bone file", run.plan.failed_list, problem));
    report_warnings(run);
    return false;
  }
  return !options.update || (!tell_unheld_patterns(run) && !stop_at_mistakes(run));
}

bool check_written(Run& run) {
  if (!run.stops_at_mistakes) return true;
  // What the readers would stop on or misread lies in the new areas.
  for (std::size_t file = 0; file < run.outputs.size(); ++file)
    if (run.outputs[file].written() && run.plan.files[file].new_areas > 0)
      run.outputs[file].format->add_mistakes(run.mistakes);
  if (!stop_at_mistakes(run)) return true;
  run.status = 1;
  return false;
}

void write_side_by_side(Run& run) {
  // A dry run shows each file's entries in turn, each with its outcome.
  if (run.options.dry_run) return;
  std::vector<StageToRun> stages;
  for (std::size_t file = 0; file < run.outputs.size(); ++file)
    if (run.outputs[file].written() && !run.outputs[file].held_back)
      stages.push_back(stage_of(run, file));
  if (stages.empty()) return;
  std::vector<StageOutcome> outcomes =
      run_stages(*run.settings, stages, reading_of(run), run.plan, run.failed_list);
  for (std::size_t at = 0; at < stages.size(); ++at)
    run.outputs[static_cast<std::size_t>(stages[at].file)].outcome = outcomes[at];
}

namespace {

// On a host where a file that another program holds open cannot be
// replaced, an update learns before it puts the first file in place
// whether each can be: one held open is told, and none is put in place.
void check_replaceable(Run& run) {
  for (Output& output : run.outputs) {
    if (!output.written() || output.held_back || !output.outcome.to_put_in_place) continue;
    if (output.replacement->replaceable_now()) continue;
    output.outcome.problem = StageProblem::kCannotWriteOutput;
    output.outcome.to_put_in_place = false;
    output.replacement->abandon();
    run.step.open_elsewhere.push_back(*output.path);
  }
}

// Puts the new file of `output` in place. In step, the old file is kept
// until every file of the update is in place, and when this one cannot be,
// the files put in place before it are put back.
void place(Run& run, Output& output, bool in_step) {
  FileReplacement& file = *output.replacement;
  if (in_step) file.keep_undo();
  if (file.commit()) {
    if (in_step) run.step.in_place.push_back(*output.path);
    return;
  }
  output.outcome.problem = StageProblem::kCannotWriteOutput;
  if (!in_step) return;
  run.step.failed_in_place = *output.path;
  for (Output& earlier : run.outputs) {
    if (earlier.replacement == nullptr || !earlier.replacement->replaced()) continue;
    if (earlier.replacement->undo())
      earlier.put_back = true;
    else
      run.step.not_put_back.emplace_back(*earlier.path, earlier.replacement->reason());
  }
}

// Tells how the file of `file` went; false when its list failed, when no
// later stage counts.
bool tell_file(Run& run, std::size_t file) {
  Output& output = run.outputs[file];
  if (!output.written()) return true;
  if (output.held_back || output.left || output.put_back) {
    tell_left_as_it_was(run, output);
    return true;
  }
  if (tell_outcome(run, file, output.outcome.problem)) return true;
  // Without its list no later stage can run: what the later ones did is
  // passed over.
  for (std::size_t later = file + 1; later < run.outputs.size(); ++later)
    if (run.outputs[later].replacement != nullptr) run.outputs[later].replacement->abandon();
  run.formats_run = file + 1;
  return false;
}

}  // namespace

void put_in_place(Run& run) {
  // The files read for the warnings are let go before any is replaced.
  if (!run.options.dry_run) run.held.close();
  // An update changes its files together: when a stage failed, or a file
  // is held open, what the others made is not put in place, and when
  // putting one in place fails, the ones before it are put back.
  std::size_t stages = static_cast<std::size_t>(
      std::count_if(run.outputs.begin(), run.outputs.end(),
                    [](const Output& output) { return output.written(); }));
  bool in_step = run.options.update && !run.options.dry_run && stages > 1;
  for (const Output& output : run.outputs)
    if (in_step && output.written() && !output.held_back && !output.refused &&
        output.outcome.problem != StageProblem::kNone)
      (output.replacement->busy()             ? run.step.busy
       : output.replacement->open_elsewhere() ? run.step.open_elsewhere
                                              : run.step.failed)
          .push_back(*output.path);
  if (in_step && !run.step.holds_back()) check_replaceable(run);

  // In the order of the stages. A run in step tells each file once every
  // one is in place or none is; another tells each as it goes.
  for (std::size_t file = 0; file < run.outputs.size(); ++file) {
    Output& output = run.outputs[file];
    if (!output.written() || output.held_back) continue;
    if (run.options.dry_run)
      output.outcome =
          run_stages(*run.settings, {stage_of(run, file)}, reading_of(run), run.plan,
                     run.failed_list)[0];
    if (output.outcome.to_put_in_place) {
      if (in_step && run.step.holds_back()) {
        output.replacement->abandon();
        output.left = true;
      } else {
        place(run, output, in_step);
      }
    }
    if (!in_step && !tell_file(run, file)) break;
  }
  if (in_step) {
    // Every file in place: the old ones kept meanwhile go.
    if (run.step.failed_in_place.empty())
      for (Output& output : run.outputs)
        if (output.replacement != nullptr && output.replacement->replaced())
          output.replacement->forget_undo();
    for (std::size_t file = 0; file < run.outputs.size(); ++file)
      if (!tell_file(run, file)) break;
  }
  for (const Output& output : run.outputs)
    if (output.replacement != nullptr && output.replacement->replaced()) run.changed = true;
}

void report(Run& run) {
  const ProgramOptions& options = run.options;
  std::vector<std::string> names;  // of the output files, as the settings name them
  for (const Output& output : run.outputs) names.push_back(*output.path);
  if (options.update) {
    // New areas are told as added by a run that added them, or would.
    if (!options.dry_run && !run.changed) run.report.new_areas.clear();
    // So are descriptions taken; else they are told as differing.
    if (options.descriptions)
      run.report.taking = options.dry_run ? UpdateReport::Taking::kWouldBe
                          : run.changed   ? UpdateReport::Taking::kTaken
                                          : UpdateReport::Taking::kNo;
    std::uint8_t run_files = 0;
    for (std::size_t file = 0; file < run.outputs.size(); ++file)
      if (run.outputs[file].written()) run_files = static_cast<std::uint8_t>(run_files | 1u << file);
    print_update_report(run.warnings_out, run.report, run.lists, names, run_files);
    tell_unheld_keeps(run);
  }
  run.held.report(run.warnings_out, names, run.lists.size() > 1);
  report_full_blocks(run.warnings_out, run.plan, run.lists);
  report_warnings(run);
  report_in_step(run.warnings_out, run.step);
}
