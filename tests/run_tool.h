// Runs the built talverin in a fresh temporary directory and collects what
// it printed, its exit status and the files it left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// A run's exit status, which compares as the number but also holds what the
// run printed, so that an assertion on it that fails shows why the run
// ended as it did.
struct ExitStatus {
  int code = -1;  // -1 when a signal ended the run
  std::string out;
  std::string err;
  operator int() const { return code; }
};
void PrintTo(const ExitStatus& status, std::ostream* os);

struct RunResult {
  ExitStatus status;  // the exit status
  int signal = 0;     // the signal that ended the run, if one did
  std::string out;    // standard output
  std::string err;    // standard error
};

// A fresh, empty directory that is removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The names of the entries of the directory, sorted.
  std::vector<std::string> list() const;

 private:
  std::filesystem::path path_;
};

// How a run differs from a plain one.
struct RunOptions {
  // When not 0: the most bytes the run may write to any one file. A write
  // past it fails (EFBIG) after the part that fits went in.
  std::uint64_t file_size_limit = 0;
  // When set: called with talverin's process id while it runs; the run is
  // waited for after it.
  std::function<void(int pid)> while_running;
  // A command put in front of talverin's (a tracer, say), which must pass
  // on how talverin ended.
  std::vector<std::string> wrapper;
  // When set: the file standard output goes to (such as /dev/full), in
  // place of one the test reads; the result's `out` is then empty.
  std::string standard_output;
  // Standard error goes where standard output goes, appended to one file
  // as `>> log 2>&1` does; the result's `out` holds both, `err` nothing.
  bool one_stream = false;
  // The console text as the build wrote it, CR LF and all under the
  // runner (else its CR LF line ends are read as LF).
  bool as_written = false;
};

// Runs talverin with `args` in the directory `dir`. The binary is the one
// this test was built with, unless TALVERIN_EXE names another; a command in
// TALVERIN_RUNNER (such as wine) is put in front of it, and then the console
// text has its host's CR LF line ends read as LF, but for the standard
// output of a dry run, which is the same bytes on every host. talverin
// never exits 1 without a line that says why, so a run through the runner
// that does so, touching nothing in `dir`, is the runner's fault (wine does
// this under load): it is run again, at most twice, and the test log says so.
RunResult run_talverin(const TempDir& dir, const std::vector<std::string>& args,
                       const RunOptions& options = {});

// Under the runner: a Windows program that holds the file `name` of `dir`
// open with `sharing` (see tests/windows/windows_helper.cpp) from when it
// is made until it is let go or ends, the way a tosser or an editor does.
class HeldOpen {
 public:
  HeldOpen(const TempDir& dir, const std::string& name, const std::string& sharing);
  ~HeldOpen();
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  // Whether the program holds the file (it has said so, and lives).
  bool holds() const { return holds_; }

 private:
  TempDir markers_;
  int pid_ = -1;
  bool holds_ = false;
};

// Under the runner: gives the file `name` of `dir` the Windows attributes
// named ("hidden", "system"), and returns the letters of those it has then
// ("AH"); empty when it cannot.
std::string windows_attributes(const TempDir& dir, const std::string& name,
                               const std::vector<std::string>& added = {});

// The state letter of the process `pid` ("S" asleep, "Z" ended but not yet
// waited for), or "" when there is no such process.
std::string process_state(int pid);
// True while the process `pid` runs (or sleeps): it has not ended.
inline bool still_running(int pid) {
  std::string state = process_state(pid);
  return !state.empty() && state != "Z";
}

// Waits until the process `pid` has read everything fed into the pipe or
// terminal whose end `fd` is, and sleeps waiting for more. Throws when the
// process ends first.
void wait_until_drained(int pid, int fd);

// Runs the binary this test was built with, whatever TALVERIN_EXE says.
RunResult run_native_talverin(const TempDir& dir, const std::vector<std::string>& args);

// True when the tests run talverin through TALVERIN_RUNNER, on another host
// system, where this host's devices and file links mean nothing.
bool under_runner();

// The bytes of a file shipped with the tests.
std::string read_fixture(const std::string& relative_path);

// The bytes of a file of the shipped examples.
std::string read_example(const std::string& name);
