#include "control/program.h"

#include <memory>

#include "checks/message_streams.h"
#include "checks/warning_text.h"
#include "control/run.h"
#include "formats/husky/husky_cfg.h"
#include "formats/maximus4/maxareas_toml.h"
#include "formats/msgarea/msgarea_ctl.h"
#include "formats/sqafix/sqafix_cfg.h"
#include "formats/squish/squish_cfg.h"
#include "host/host_files.h"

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
static_assert(std::size(kFormats) <= AreaTable::kMostFiles);

// The lines that warnings name are lines of the run's lists while it runs.
struct NamingLines {
  explicit NamingLines(const BoneLists& lists) { name_lines_of(&lists); }
  ~NamingLines() { name_lines_of(nullptr); }
};

// The run, its messages to `console` and `warnings_out`; `changed` says
// whether it put any file in place.
int run_steps(const std::vector<std::string>& configs, const ProgramOptions& options,
              std::FILE* console, std::FILE* warnings_out, bool* changed) {
  std::vector<std::unique_ptr<Format>> formats;
  for (MakeFormat make_format : kFormats) formats.push_back(make_format());
  Run run(options, std::move(formats), console, warnings_out);
  NamingLines naming(run.lists);
  if (options.check)
    return read_settings(run, configs) && read_patterns(run) ? check_configuration(run) : 1;
  if (!read_settings(run, configs) || !read_lists(run)) return 1;
  lock_outputs(run);
  if (!plan_run(run)) return 1;
  write_side_by_side(run);
  if (!check_written(run)) return 1;
  put_in_place(run);
  report(run);
  *changed = run.changed;
  return run.status;
}

}  // namespace

int run_program(const std::vector<std::string>& configs, const ProgramOptions& options,
                std::FILE* console, std::FILE* warnings_out) {
  bool changed = false;
  // The output of an update, as of a quiet run, which a job's mail or log
  // gets, ends with a line end; a plain run's ends as it always has.
  bool end_line = options.update || options.quiet;
  // Quiet: what the run says is held back, and said only when it changed a
  // file or failed, so that a run with nothing to tell sends no mail.
  std::FILE* said = options.quiet ? open_scratch_file() : nullptr;
  std::FILE* warned = options.quiet ? open_scratch_file() : nullptr;
  if (said == nullptr || warned == nullptr) {
    if (said != nullptr) std::fclose(said);
    if (warned != nullptr) std::fclose(warned);
    use_message_streams(console, warnings_out, end_line);
    int status = run_steps(configs, options, console, warnings_out, &changed);
    if (end_line) end_last_line();
    return status;
  }
  use_message_streams(said, warned, end_line, true);
  int status = run_steps(configs, options, said, warned, &changed);
  if (status != 0 || changed) {
    end_last_line();
    replay_messages(console, warnings_out);
  } else {
    use_message_streams(console, warnings_out, end_line);
  }
  std::fclose(said);
  std::fclose(warned);
  return status;
}
