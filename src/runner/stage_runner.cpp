/*
 * Runs the stages side by side over a single reading of the lists, with an optional further reader
 * that hands each entry to check_area. reading_for() sets the reading up and opens it before a
 * task starts; each task then takes entries through next() and ends with leave(), while read_all()
 * fills the batches. A reader that neither reads on nor leaves would stop the reading once the
 * batches are full.
 */
#include "runner/stage_runner.h"

#include <functional>
#include <memory>

#include "host/side_by_side.h"
#include "runner/shared_reading.h"

namespace {

// The reader of the batches that checks the areas, after the stages.
constexpr int kChecks = AreaTable::kMostFiles;

// One reading of the lists for the stages of `stages`, with what it
// decides for them set up.
std::unique_ptr<SharedReading> reading_for(const StageReading& reading,
                                           const std::vector<StageToRun>& stages) {
  auto shared = std::make_unique<SharedReading>(reading.lists, reading.choice, kChecks + 1, 8,
                                                reading.file_echo_lines);
  // Stages for files 0 and 2 give 1 | 4 = 5; bit 1 stays clear, so file 1 leaves below.
  std::uint8_t stage_bits = 0;
  for (const StageToRun& stage : stages)
    stage_bits = static_cast<std::uint8_t>(stage_bits | 1u << stage.file);
  if (reading.plan != nullptr) {
    shared->only_lines(&reading.plan->lines_to_write, stage_bits);
    shared->decide_with(reading.plan);
  }
  shared->find_repeats_with(reading.repeats);
  // The files that run no stage read nothing.
  for (int file = 0; file < AreaTable::kMostFiles; ++file)
    if ((stage_bits >> file & 1u) == 0) shared->leave(file);
  if (!reading.check_area) shared->leave(kChecks);
  shared->open();
  return shared;
}

StageOutcome run_one(const Settings& settings, const StageToRun& stage, EntrySource& entries,
                     const StageReading& reading, AreaPlan& plan) {
  // Each stage gets the plan slot of its own file, so stages running together do not share one.
  StageJob job{stage.file,   *stage.path, reading.lists,        reading.lists.disk(),
               *stage.output, stage.ready, entries, plan.files[stage.file],
               reading.dry_run};
  StageOutcome outcome;
  outcome.problem = stage.format->run(settings, job);
  outcome.to_put_in_place = job.to_put_in_place;
  outcome.list_problem = job.list_problem;
  // A stage may end before it reads; the reading waits for it no longer.
  entries.leave(stage.file);
  return outcome;
}

}  // namespace

std::vector<StageOutcome> run_stages(const Settings& settings, const std::vector<StageToRun>& stages,
                                     const StageReading& reading, AreaPlan& plan,
                                     std::string& failed_list) {
  // Sized before the tasks start: each writes its own element, and growth would move the others.
  std::vector<StageOutcome> outcomes(stages.size());
  auto note_failed_list = [&](const SharedReading& shared) {
    // Both states are asked, since read_all() returns without setting problem() when opening
    // failed.
    if (shared.open_problem() != ReadProblem::kNone || shared.problem() != ReadProblem::kNone)
      failed_list = shared.failed_path();
  };
  std::unique_ptr<SharedReading> shared = reading_for(reading, stages);
  std::vector<std::function<void()>> tasks;
  for (std::size_t at = 0; at < stages.size(); ++at)
    tasks.push_back([&, at] { outcomes[at] = run_one(settings, stages[at], *shared, reading, plan); });
  if (reading.check_area) {
    tasks.push_back([&] {
      AreaEntry entry;
      while (shared->next(kChecks, entry)) reading.check_area(entry);
      shared->leave(kChecks);
    });
  }
  run_side_by_side(tasks, [&] { shared->read_all(); });
  // problem() may be asked only once read_all() has returned.
  note_failed_list(*shared);
  return outcomes;
}
