// End-to-end runs of how the outputs are replaced: a run killed at any
// moment leaves every file as it was or complete, and the next run mends
// what is missing; a second run at the same time is refused; what the old
// file was (its mode, its owner, its link) stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console_text.h"
#include "run_tool.h"

namespace {

using Names = std::vector<std::string>;
using Files = std::map<std::string, std::string>;
namespace fs = std::filesystem;

const Names kOutputs = {"squish.cfg", "sqafix.cfg", "msgarea.ctl"};

const std::string kSettings =
    "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\nMSGCTL msgarea.ctl\r\n"
    "SQPATH c:\\msg\r\nSQSTR -$\r\nGROUP A\r\nMANS NUMBER\r\nNUM1 1\r\n"
    "DESC 1\r\nORIGIN . . BBS\r\n";

const std::string kBusy =
    "\nAnother run of talverin is writing this file; it is left as it is (try again later).";

// Areas whose short names are their tags, so that none clash.
std::string areas(int from, int to) {
  std::string bone;
  for (int i = from; i < to; ++i)
    bone += "AREA" + std::to_string(i) + " Area number " + std::to_string(i) + "\r\n";
  return bone;
}

Files outputs(const TempDir& dir) {
  Files files;
  for (const std::string& name : kOutputs)
    if (dir.exists(name)) files[name] = dir.read(name);
  return files;
}

// A run's directory: the settings, the list (unless it is a pipe, made
// apart) and the files as they were before the run.
void lay_out(const TempDir& dir, const Files& before, const std::string& bone = "") {
  dir.write("t.cfg", kSettings);
  if (!bone.empty()) dir.write("areas.na", bone);
  for (const auto& [name, bytes] : before) dir.write(name, bytes);
}

// What one clean run gives from the files `before`, with the bone `bone`.
Files clean_run(const Files& before, const std::string& bone,
                const std::vector<std::string>& args) {
  TempDir dir;
  lay_out(dir, before, bone);
  RunResult run = run_talverin(dir, args);
  if (run.status != 0) throw std::runtime_error("the clean run failed: " + run.out);
  return outputs(dir);
}

// A named pipe that serves as the bone file: every reading that opens it
// reads what is fed in until the far end closes, and a run can be held in
// the middle of the list by feeding no more. A run first reads the list as
// far as its first area, to tell a file echo list.
class Fifo {
 public:
  explicit Fifo(const fs::path& path) {
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("no named pipe");
    path_ = path;
  }
  ~Fifo() { end(); }

  // Waits until the process has opened the pipe for reading, then opens
  // the far end. A reading that is not yet closed would take what is fed
  // for the next one, so the process must first let go of the pipe.
  void open_for(int pid) {
    wait_until_closed(pid);
    while (still_running(pid)) {
      fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd_ >= 0) {
        fcntl(fd_, F_SETFL, 0);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    throw std::runtime_error("the process ended before it opened the pipe");
  }
  void feed(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      ssize_t done = write(fd_, bytes.data() + at, bytes.size() - at);
      if (done <= 0) throw std::runtime_error("cannot feed the pipe");
      at += static_cast<std::size_t>(done);
    }
  }
  // The end of what the process reads.
  void end() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  // The whole text, for one reading. The far end stays open until the
  // reading has taken every byte: its open may not have returned when this
  // one does.
  void serve(int pid, const std::string& bytes) {
    open_for(pid);
    feed(bytes);
    int unread = 0;
    while (ioctl(fd_, FIONREAD, &unread) == 0 && unread > 0 && still_running(pid))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    end();
  }
  void wait_until_closed(int pid) {
    fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (;;) {
      bool held = false;
      std::error_code gone;
      for (const auto& fd : fs::directory_iterator(fds, gone)) {
        std::error_code closed;
        if (fs::read_symlink(fd.path(), closed) == path_) held = true;
      }
      if (!held || !still_running(pid)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Waits until the process has read everything fed and waits for more.
  void wait_until_drained(int pid) { ::wait_until_drained(pid, fd_); }
  // Holds the reading half way through `bytes`: until the process has
  // read that half and waits for more.
  void hold_half_way(int pid, const std::string& bytes) {
    open_for(pid);
    feed(bytes.substr(0, bytes.size() / 2));
    wait_until_drained(pid);
  }

 private:
  fs::path path_;
  int fd_ = -1;
};

// A command that runs the tool under strace. The leak checker of a
// sanitizer build cannot run under a tracer, so it is turned off there.
std::vector<std::string> under_strace(const std::vector<std::string>& options) {
  std::vector<std::string> command{"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq"};
  command.insert(command.end(), options.begin(), options.end());
  return command;
}

// The Squish file of `files` with an Include line of `included` at its top,
// and that file empty: where a pipe of that name holds a run in its plan,
// with every lock taken.
Files including(Files files, const std::string& included) {
  files["squish.cfg"] = "Include " + included + "\r\n" + files["squish.cfg"];
  files[included] = "";
  return files;
}

// Where a run is killed: while it reads its list, the one time it reads it
// before touching a file; in an update's plan, every lock taken; and while
// the stages write, at the third write of a thread that writes a file.
enum class Killed { kReadingTheList, kInThePlan, kWriting };

struct KillCase {
  const char* name;
  bool update;
  Killed where;
};

TEST(KilledRun, LeavesEveryFileAsItWasOrCompleteAndTheNextRunMendsIt) {
  if (under_runner()) GTEST_SKIP() << "a pipe of this host means nothing to the runner";
  // A plain first run into files not yet made, and a weekly update on files
  // that hold the first 1,000 areas.
  const KillCase cases[] = {
      {"plain, reading the list", false, Killed::kReadingTheList},
      {"plain, writing", false, Killed::kWriting},
      {"update, reading the list", true, Killed::kReadingTheList},
      {"update, in the plan", true, Killed::kInThePlan},
      {"update, writing", true, Killed::kWriting},
  };
  const std::string bone = areas(0, 40000);
  for (const KillCase& c : cases) {
    Files before = c.update ? clean_run({}, areas(0, 1000), {"t.cfg"}) : Files{};
    if (c.where == Killed::kInThePlan) before = including(before, "held.sq");
    Files complete = clean_run(before, bone, {"-u", "t.cfg"});

    TempDir dir;
    lay_out(dir, before, c.where == Killed::kReadingTheList ? "" : bone);
    std::unique_ptr<Fifo> fifo;
    if (c.where == Killed::kReadingTheList) fifo = std::make_unique<Fifo>(dir.path() / "areas.na");
    if (c.where == Killed::kInThePlan) {
      fs::remove(dir.path() / "held.sq");
      fifo = std::make_unique<Fifo>(dir.path() / "held.sq");
    }
    Names listed = dir.list();
    RunOptions options;
    Files at_kill;
    if (c.where == Killed::kWriting) {
      options.wrapper = under_strace({"-o", "/dev/null", "-e", "trace=write", "-e",
                                      "inject=write:signal=KILL:when=3"});
    } else {
      options.while_running = [&](int pid) {
        fifo->hold_half_way(pid, c.where == Killed::kReadingTheList ? bone : std::string());
        at_kill = outputs(dir);
        kill(pid, SIGKILL);
      };
    }
    std::vector<std::string> args{"t.cfg"};
    if (c.update) args.insert(args.begin(), "--update");
    RunResult killed = run_talverin(dir, args, options);
    if (c.where == Killed::kWriting && killed.signal == 0 &&
        killed.err.find("strace") != std::string::npos)
      GTEST_SKIP() << "strace may not trace here: " << killed.err;
    EXPECT_EQ(killed.status, -1) << c.name;

    // Each file as it was, or as the run meant it, whole.
    for (const std::string& name : kOutputs) {
      bool as_before = before.count(name) == 0 ? !dir.exists(name)
                                               : dir.exists(name) && dir.read(name) == before.at(name);
      bool whole = dir.exists(name) && dir.read(name) == complete.at(name);
      EXPECT_TRUE(as_before || whole) << c.name << ": " << name;
    }
    if (c.where != Killed::kWriting) {
      EXPECT_TRUE(at_kill == outputs(dir)) << c.name;
    }

    // The next run, with no cleanup, gives what one clean run gives, and
    // nothing of the dead run is left.
    fifo.reset();
    for (const char* name : {"areas.na", "held.sq"}) fs::remove(dir.path() / name);
    dir.write("areas.na", bone);
    if (before.count("held.sq") != 0) dir.write("held.sq", "");
    RunResult next = run_talverin(dir, {"--update", "t.cfg"});
    EXPECT_EQ(next.status, 0) << c.name << next.out;
    EXPECT_TRUE(outputs(dir) == complete) << c.name;
    Names expected_list = listed;
    for (const char* name : {"areas.na", "held.sq"})
      if (std::find(expected_list.begin(), expected_list.end(), name) == expected_list.end() &&
          dir.exists(name))
        expected_list.push_back(name);
    for (const std::string& name : kOutputs)
      if (before.count(name) == 0) expected_list.push_back(name);
    std::sort(expected_list.begin(), expected_list.end());
    EXPECT_EQ(dir.list(), expected_list) << c.name;
  }
}

// The names in `dir` that a run makes beside its files.
Names made_beside(const TempDir& dir) {
  Names made;
  for (const std::string& name : dir.list())
    if (name.find(".talverin-") != std::string::npos) made.push_back(name);
  return made;
}

std::size_t times_in(const std::string& text, const std::string& part) {
  std::size_t times = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++times;
  return times;
}

// The last line of a text.
std::string last_line(const std::string& text) {
  if (text.empty()) return text;
  std::size_t start = text.rfind('\n', text.size() - 2);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

TEST(InterruptedRun, InItsPlanRemovesItsLocksAndEndsAsTheSignalWould) {
  if (under_runner()) GTEST_SKIP() << "a pipe of this host means nothing to the runner";
  // A weekly update on files that hold the first 1,000 areas, held in its
  // plan as it reads a file the Squish file includes, with every lock taken.
  const std::string bone = areas(0, 4000);
  const Files before = including(clean_run({}, areas(0, 1000), {"t.cfg"}), "held.sq");
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    TempDir dir;
    lay_out(dir, before, bone);
    fs::remove(dir.path() / "held.sq");
    Names listed = dir.list();
    Fifo fifo(dir.path() / "held.sq");
    RunOptions options;
    Names made;
    options.while_running = [&](int pid) {
      fifo.hold_half_way(pid, "");
      made = made_beside(dir);
      kill(pid, signal);
    };
    RunResult run = run_talverin(dir, {"--update", "t.cfg"}, options);
    EXPECT_EQ(run.signal, signal) << strsignal(signal) << run.status;
    EXPECT_EQ(last_line(run.err), "talverin: interrupted: no file was changed\n")
        << strsignal(signal);
    EXPECT_EQ(made, (Names{"msgarea.ctl.talverin-lock", "sqafix.cfg.talverin-lock",
                           "squish.cfg.talverin-lock"}))
        << strsignal(signal);
    for (const std::string& name : kOutputs)
      EXPECT_EQ(dir.read(name), before.at(name)) << strsignal(signal) << " " << name;
    Names expected_list = listed;
    expected_list.push_back("held.sq");
    std::sort(expected_list.begin(), expected_list.end());
    EXPECT_EQ(dir.list(), expected_list) << strsignal(signal);
  }
}

TEST(InterruptedRun, ASecondSignalEndsItAtOnce) {
  if (under_runner()) GTEST_SKIP() << "a pipe of this host means nothing to the runner";
  // Two signals one after the other: the run ends by one of them, its files
  // as they were; whatever a handler cut short left is the next run's.
  const std::string bone = areas(0, 4000);
  const Files before = including(clean_run({}, areas(0, 1000), {"t.cfg"}), "held.sq");
  Files complete = clean_run(before, bone, {"-u", "t.cfg"});
  TempDir dir;
  lay_out(dir, before, bone);
  fs::remove(dir.path() / "held.sq");
  Fifo fifo(dir.path() / "held.sq");
  RunOptions options;
  options.while_running = [&](int pid) {
    fifo.hold_half_way(pid, "");
    kill(pid, SIGINT);
    kill(pid, SIGTERM);
  };
  RunResult run = run_talverin(dir, {"--update", "t.cfg"}, options);
  EXPECT_TRUE(run.signal == SIGINT || run.signal == SIGTERM) << run.signal;
  EXPECT_LE(times_in(run.err, "talverin: interrupted"), 1u) << run.err;
  for (const std::string& name : kOutputs) EXPECT_EQ(dir.read(name), before.at(name)) << name;
  fs::remove(dir.path() / "held.sq");
  dir.write("held.sq", "");
  EXPECT_EQ(run_talverin(dir, {"--update", "t.cfg"}).status, 0);
  EXPECT_TRUE(outputs(dir) == complete);
  EXPECT_TRUE(made_beside(dir).empty());
}

TEST(InterruptedRun, WhileItWritesRemovesItsNewFileAndLock) {
  if (under_runner()) GTEST_SKIP() << "the tracer of this host cannot follow the runner";
  // One file, which its writing thread writes in pieces: the signal comes
  // as it writes the third (a tracer counts each thread's calls, and the
  // run's own thread writes to the console at most twice).
  const std::string settings = "BONE areas.na\r\nSQCFG squish.cfg\r\nSQPATH c:\\msg\r\n";
  const std::string old = "EchoArea OLD c:\\msg\\OLD\r\n";
  const std::string bone = areas(0, 40000);
  for (const char* signal : {"SIGINT", "SIGTERM", "SIGHUP"}) {
    for (const char* mode : {"", "--update"}) {
      std::string name = std::string(signal) + " " + mode;
      TempDir dir;
      dir.write("t.cfg", settings);
      dir.write("areas.na", bone);
      dir.write("squish.cfg", old);
      RunOptions interrupting;
      interrupting.wrapper = under_strace({"-o", "/dev/null", "-e", "trace=write", "-e",
                                           std::string("inject=write:signal=") + signal +
                                               ":when=3"});
      std::vector<std::string> args{"t.cfg"};
      if (*mode) args.insert(args.begin(), mode);
      RunResult run = run_talverin(dir, args, interrupting);
      if (run.signal == 0 && run.err.find("strace") != std::string::npos)
        GTEST_SKIP() << "strace may not trace here: " << run.err;
      EXPECT_NE(run.signal, 0) << name << run.status;
      EXPECT_EQ(run.out, "") << name;
      EXPECT_EQ(last_line(run.err), "talverin: interrupted: no file was changed\n") << name;
      EXPECT_EQ(dir.read("squish.cfg"), old) << name;
      EXPECT_EQ(dir.list(), (Names{"areas.na", "squish.cfg", "t.cfg"})) << name;
    }
  }
}

TEST(InterruptedRun, ACtrlCOnEitherHostLeavesEveryFileAsItWasOrComplete) {
  // Ctrl-C once the new files are made, on this host or, through the
  // runner, on Windows, whose host turns it into its console's Ctrl-C. A
  // loaded machine may finish the run first: then it is whole.
  Files before = clean_run({}, areas(0, 1000), {"t.cfg"});
  const std::string bone = areas(0, 300000);
  Files complete = clean_run(before, bone, {"-u", "t.cfg"});
  TempDir dir;
  lay_out(dir, before, bone);
  RunOptions options;
  options.while_running = [&](int pid) {
    while (made_beside(dir).empty() && still_running(pid)) {
    }
    kill(pid, SIGINT);
  };
  RunResult run = run_talverin(dir, {"--update", "t.cfg"}, options);
  // Windows ends a process that Ctrl-C interrupts with 0xC000013A, of which
  // the runner passes on the low byte.
  bool interrupted = under_runner() ? run.status == 0x3A : run.signal == SIGINT;
  if (interrupted) {
    EXPECT_EQ(last_line(run.err), "talverin: interrupted: no file was changed\n");
    EXPECT_TRUE(outputs(dir) == before);
  } else {
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(outputs(dir) == complete);
  }
  EXPECT_TRUE(made_beside(dir).empty()) << run.err;
}

TEST(InterruptedRun, WhileTheFilesArePutInPlaceItNamesThoseInPlace) {
  if (under_runner()) GTEST_SKIP() << "the tracer of this host cannot follow the runner";
  Files before = clean_run({}, areas(0, 20), {"t.cfg"});
  const std::string bone = areas(0, 40);
  Files complete = clean_run(before, bone, {"-u", "t.cfg"});
  for (const char* signal : {"SIGINT", "SIGTERM", "SIGHUP"}) {
    TempDir dir;
    lay_out(dir, before, bone);
    // The signal comes as the second file is put in place.
    RunOptions interrupting;
    interrupting.wrapper = under_strace({"-o", "/dev/null", "-e", "trace=rename", "-e",
                                         std::string("inject=rename:signal=") + signal +
                                             ":error=EINTR:when=2"});
    RunResult run = run_talverin(dir, {"--update", "t.cfg"}, interrupting);
    if (run.signal == 0 && run.err.find("strace") != std::string::npos)
      GTEST_SKIP() << "strace may not trace here: " << run.err;
    EXPECT_NE(run.signal, 0) << signal;
    EXPECT_EQ(last_line(run.err),
              "talverin: interrupted: squish.cfg was put in place; no other file was changed\n")
        << signal;
    EXPECT_EQ(dir.read("squish.cfg"), complete.at("squish.cfg")) << signal;
    EXPECT_EQ(dir.read("sqafix.cfg"), before.at("sqafix.cfg")) << signal;
    EXPECT_EQ(dir.read("msgarea.ctl"), before.at("msgarea.ctl")) << signal;
    EXPECT_TRUE(made_beside(dir).empty()) << signal;
  }
}

TEST(KilledRun, InTheLastOfThreeListsLeavesEveryFileAsItWasOrComplete) {
  if (under_runner()) GTEST_SKIP() << "a pipe of this host means nothing to the runner";
  // Three networks into the same files; the weekly update is killed while
  // it reads the last list, half way, after the other two were read, before
  // it touches any file.
  auto settings = [](int net) {
    return kSettings + "BONE net" + std::to_string(net) + ".na\r\nGROUP " +
           std::string(1, static_cast<char>('A' + net)) + "\r\n";
  };
  auto list = [](int net, bool week2) {
    return areas(net * 10000, net * 10000 + (week2 ? 3000 : 1000));
  };
  auto run_all = [&](const TempDir& dir, bool week2, const RunOptions& options = {}) {
    for (int net = 0; net < 3; ++net) {
      dir.write("net" + std::to_string(net) + ".cfg", settings(net));
      if (net < 2 || !options.while_running) dir.write("net" + std::to_string(net) + ".na", list(net, week2));
    }
    return run_talverin(dir, {"--update", "net0.cfg", "net1.cfg", "net2.cfg"}, options);
  };
  TempDir first;
  ASSERT_EQ(run_all(first, false).status, 0);
  Files before = outputs(first);
  TempDir clean;
  for (const auto& [name, bytes] : before) clean.write(name, bytes);
  ASSERT_EQ(run_all(clean, true).status, 0);
  Files complete = outputs(clean);

  TempDir dir;
  for (const auto& [name, bytes] : before) dir.write(name, bytes);
  Fifo fifo(dir.path() / "net2.na");
  const std::string last = list(2, true);
  RunOptions options;
  Names made;
  options.while_running = [&](int pid) {
    fifo.hold_half_way(pid, last);
    made = made_beside(dir);
    kill(pid, SIGKILL);
  };
  RunResult killed = run_all(dir, true, options);
  EXPECT_EQ(killed.status, -1);
  for (const std::string& name : kOutputs) {
    std::string now = dir.read(name);
    EXPECT_TRUE(now == before.at(name) || now == complete.at(name)) << name;
  }
  // Nothing is touched, not even a lock taken, before every list is read.
  for (const std::string& name : kOutputs) EXPECT_EQ(dir.read(name), before.at(name)) << name;
  EXPECT_TRUE(made.empty());

  // The next run, with no cleanup, gives what one clean run gives.
  fs::remove(dir.path() / "net2.na");
  RunResult next = run_all(dir, true);
  EXPECT_EQ(next.status, 0) << next.out;
  EXPECT_TRUE(outputs(dir) == complete);
}

// How often a traced run makes each of these calls, on the thread that
// makes it most often: the tracer counts the calls of each thread on its
// own, and kills the run where the first thread makes its n-th.
std::map<std::string, int> count_calls(const std::string& trace) {
  std::map<std::pair<std::string, std::string>, int> by_thread;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    // "PID  name(args) = result"; a call that another thread's line cut in
    // two goes on in a line "PID  <... name resumed>", which is no call.
    std::size_t name = line.find_first_not_of("0123456789 ");
    std::size_t paren = line.find('(', name);
    if (name == std::string::npos || paren == std::string::npos || line[name] == '<') continue;
    ++by_thread[{line.substr(0, name), line.substr(name, paren - name)}];
  }
  std::map<std::string, int> counts;
  for (const auto& [thread_call, count] : by_thread)
    counts[thread_call.second] = std::max(counts[thread_call.second], count);
  return counts;
}

TEST(KilledRun, BeforeEveryCallThatTouchesAFile) {
  if (under_runner()) GTEST_SKIP() << "the tracer of this host cannot follow the runner";
  const std::string calls =
      "openat,read,write,copy_file_range,fsync,fchmod,fchown,rename,unlink,close,flock";
  Files before = clean_run({}, areas(0, 20), {"t.cfg"});
  // The weekly update, and one that also takes the list's new descriptions
  // into the entries the files hold.
  std::string renamed = areas(0, 20);
  for (std::size_t at; (at = renamed.find("Area number")) != std::string::npos;)
    renamed.replace(at, 11, "Echo no.");
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string bone;
    std::string complete_holds;  // in the SqaFix file the run completes
  } cases[] = {{"update", {"-u", "t.cfg"}, areas(0, 40), "Area number 39\""},
               {"descriptions", {"-u", "--descriptions", "t.cfg"}, renamed + areas(20, 30),
                "Echo no. 3\""}};
  int points = 0;
  for (const auto& c : cases) {
    Files complete = clean_run(before, c.bone, c.args);
    ASSERT_NE(complete.at("sqafix.cfg").find(c.complete_holds), std::string::npos) << c.name;
    auto fresh = [&](TempDir& dir) { lay_out(dir, before, c.bone); };

    // The points are counted in a few traced runs, each point kept only
    // where every one of them reached it: how many calls the busiest thread
    // makes may differ from one schedule of the stages to the next.
    std::map<std::string, int> counts;
    for (int trace_run = 0; trace_run < 3; ++trace_run) {
      TempDir counted;
      fresh(counted);
      fs::path trace = counted.path() / "trace";
      RunOptions tracing;
      tracing.wrapper = under_strace({"-o", trace.string(), "-e", "trace=" + calls});
      RunResult traced = run_talverin(counted, c.args, tracing);
      if (traced.status != 0) GTEST_SKIP() << "no strace here, or it may not trace: " << traced.err;
      std::ifstream in(trace);
      std::map<std::string, int> these =
          count_calls({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
      if (trace_run == 0) counts = these;
      for (auto& [call, count] : counts) count = std::min(count, these[call]);
    }
    ASSERT_GT(counts["rename"], 0) << c.name;

    for (const auto& [call, count] : counts) {
      for (int n = 1; n <= count; ++n) {
        std::string point = std::string(c.name) + ", " + call + " #" + std::to_string(n);
        // A run that another schedule keeps from the point ends whole, and
        // the point is tried again: each must be reached in one of a few.
        bool reached = false;
        for (int attempt = 0; attempt < 4 && !reached; ++attempt) {
          TempDir dir;
          fresh(dir);
          RunOptions killing;
          killing.wrapper = under_strace(
              {"-o", "/dev/null", "-e", "trace=" + call,
               "-e", "inject=" + call + ":signal=KILL:when=" + std::to_string(n)});
          RunResult killed = run_talverin(dir, c.args, killing);
          reached = killed.status == -1;
          if (!reached) {
            EXPECT_EQ(killed.status, 0) << point;
            EXPECT_TRUE(outputs(dir) == complete) << point;
            continue;
          }
          for (const std::string& name : kOutputs) {
            std::string now = dir.read(name);
            EXPECT_TRUE(now == before.at(name) || now == complete.at(name))
                << point << ": " << name;
          }
          RunResult next = run_talverin(dir, c.args);
          EXPECT_EQ(next.status, 0) << point << next.out;
          EXPECT_TRUE(outputs(dir) == complete) << point;
          EXPECT_EQ(dir.list(),
                    (Names{"areas.na", "msgarea.ctl", "sqafix.cfg", "squish.cfg", "t.cfg"}))
              << point;
        }
        EXPECT_TRUE(reached) << point << " was reached by none of four runs";
        ++points;
      }
    }
  }
  EXPECT_GT(points, 60);
}

TEST(OverlappingRuns, TheSecondIsRefusedAndNoAreaIsDoubled) {
  if (under_runner()) GTEST_SKIP() << "a pipe of this host means nothing to the runner";
  Files before = clean_run({}, areas(0, 100), {"t.cfg"});
  const std::string bone = areas(0, 3000);
  Files complete = clean_run(before, bone, {"-u", "t.cfg"});

  TempDir dir;
  // Both runs write the same files; the first also writes a Husky file
  // that includes a pipe, where it is held in its plan while the second
  // runs.
  dir.write("first.cfg", kSettings + "HPTCFG first.hpt\r\n");
  dir.write("first.hpt", "include held.hpt\n");
  lay_out(dir, before, bone);
  Fifo fifo(dir.path() / "held.hpt");
  RunResult second;
  RunResult dry;
  RunOptions options;
  options.while_running = [&](int pid) {
    fifo.hold_half_way(pid, "");
    second = run_talverin(dir, {"--update", "t.cfg"});
    // A dry run takes no lock, and shows what it would add now.
    dry = run_talverin(dir, {"--dry-run", "--update", "t.cfg"});
    fifo.end();
  };
  RunResult first = run_talverin(dir, {"--update", "first.cfg"}, options);
  // An update changes its files together: past the first file it cannot
  // lock, it takes no lock.
  EXPECT_EQ(second.out, cannot_open("Squish config file", "squish.cfg") + kBusy +
                            "\n sqafix.cfg left as it was: the files of an update change "
                            "together.\n\n msgarea.ctl left as it was: the files of an update "
                            "change together.\n");
  EXPECT_EQ(second.status, 1);
  // Held by another run, the file is no failure: the next run may get it.
  EXPECT_EQ(unwrapped(second.err),
            "talverin: no file was changed: squish.cfg is held by another run of talverin (try "
            "again later), and an update changes its files together\n");
  EXPECT_EQ(dry.status, 0);
  EXPECT_NE(dry.out.find("\n squish.cfg: 2900 areas would be appended (dry run):\n"),
            std::string::npos);
  EXPECT_EQ(first.out, written("squish.cfg") + written("sqafix.cfg") + written("msgarea.ctl") +
                           written("first.hpt"));
  EXPECT_EQ(first.status, 0);
  EXPECT_TRUE(outputs(dir) == complete);
}

TEST(ChangedList, AFileThatNeverGetsATagTwiceIsLeftAsItWasWhenTheListChangesDuringTheRun) {
  if (under_runner()) GTEST_SKIP() << "a pipe of this host means nothing to the runner";
  // The run reads the list once for its repeats, then once for the
  // stages; here the list gains a repeat in place between the two, which
  // the files would have got twice. The Husky stage is held as it reads a
  // file its file includes, and with it the reading for the stages, a few
  // batches of entries in, far before the end of the list.
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQPATH msg/\r\nMANS NAME\r\nHPTCFG areas.hpt\r\n"
                     "MAXAREAS areas.toml\r\n");
  dir.write("areas.hpt", "include held.hpt\n");
  const std::string list = areas(0, 100000);
  dir.write("areas.na", list);
  Fifo fifo(dir.path() / "held.hpt");
  RunOptions options;
  options.while_running = [&](int pid) {
    fifo.hold_half_way(pid, "");
    // Written in place, into the same file the run has open.
    std::fstream in_place(dir.path() / "areas.na", std::ios::binary | std::ios::in | std::ios::out);
    in_place.seekp(static_cast<std::streamoff>(list.size()));
    in_place << "area7 Again\r\n";
    in_place.close();
    fifo.end();
  };
  RunResult run = run_talverin(dir, {"t.cfg"}, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "\nERROR!\nCould not read bone file\n\"areas.na\"!");
  EXPECT_EQ(dir.list(), (Names{"areas.hpt", "areas.na", "held.hpt", "t.cfg"}));
}

TEST(OverlappingRuns, StartedTogetherEachFileIsOneRunsWhole) {
  Files before = clean_run({}, areas(0, 100), {"t.cfg"});
  const std::string bone = areas(0, 3000);
  Files complete = clean_run(before, bone, {"-u", "t.cfg"});
  TempDir dir;
  dir.write("t.cfg", kSettings);
  dir.write("areas.na", bone);
  // Again and again, whichever run gets each file.
  for (int round = 0; round < 10; ++round) {
    for (const auto& [name, bytes] : before) dir.write(name, bytes);
    RunResult other;
    RunOptions together;
    together.while_running = [&](int) { other = run_talverin(dir, {"--update", "t.cfg"}); };
    RunResult one = run_talverin(dir, {"--update", "t.cfg"}, together);
    EXPECT_TRUE(outputs(dir) == complete) << round;
    for (const RunResult* run : {&one, &other})
      EXPECT_TRUE(run->status == 0 || run->out.find(kBusy) != std::string::npos)
          << round << run->out;
    EXPECT_EQ(dir.list(), (Names{"areas.na", "msgarea.ctl", "sqafix.cfg", "squish.cfg", "t.cfg"}))
        << round;
  }
}

struct RefusalCase {
  const char* call;  // the call of the Squish stage that the host refuses
  const char* error;
  int when;
  std::string reason;  // the line after the message
  bool in_place;       // the new file is in place all the same
};

TEST(Replacement, ASyncOrRenameTheHostRefusesEndsTheStageAndTheNextOneRuns) {
  if (under_runner()) GTEST_SKIP() << "the tracer of this host cannot follow the runner";
  Files before = clean_run({}, areas(0, 20), {"t.cfg"});
  const std::string bone = areas(0, 40);
  Files complete = clean_run(before, bone, {"t.cfg"});
  const RefusalCase cases[] = {
      {"fsync", "EIO", 1, "\nThe new file could not be written to the disk: Input/output error.",
       false},
      {"rename", "EXDEV", 1, "\nThe new file could not be put in its place: Invalid cross-device link.",
       false},
      // The second sync is the directory's, after the rename.
      {"fsync", "EIO", 2, "\nThe new file is in place, but it may not have reached the disk.", true},
  };
  for (const RefusalCase& c : cases) {
    TempDir dir;
    lay_out(dir, before, bone);
    RunOptions refusing;
    refusing.wrapper = under_strace({"-o", "/dev/null", "-e", std::string("trace=") + c.call, "-e",
                                     std::string("inject=") + c.call + ":error=" + c.error +
                                         ":when=" + std::to_string(c.when)});
    RunResult run = run_talverin(dir, {"t.cfg"}, refusing);
    if (run.status != 1 && run.err.find("strace") != std::string::npos)
      GTEST_SKIP() << "strace may not trace here: " << run.err;
    std::string point = std::string(c.call) + " #" + std::to_string(c.when);
    EXPECT_EQ(run.out, "\nERROR!\nCould not write Squish config file\n\"squish.cfg\"!" + c.reason +
                           written("sqafix.cfg") + written("msgarea.ctl"))
        << point;
    EXPECT_EQ(run.status, 1) << point;
    EXPECT_EQ(dir.read("squish.cfg"), (c.in_place ? complete : before).at("squish.cfg")) << point;
    EXPECT_EQ(dir.read("sqafix.cfg"), complete.at("sqafix.cfg")) << point;
    EXPECT_EQ(dir.list(), (Names{"areas.na", "msgarea.ctl", "sqafix.cfg", "squish.cfg", "t.cfg"}))
        << point;
  }
}

struct InStepCase {
  const char* name;
  std::string from, to;    // the settings line changed, and to what
  bool msgarea_directory;  // MsgArea.Ctl is a directory
  bool sqafix_read_only;   // the SqaFix file may not be written to
  const char* failed_rename;  // the rename the host refuses, if any ("2")
  std::string update_out;
  std::string update_err;  // the last line of an update's standard error
  Names update_changed;    // the files an update puts in place
  std::string plain_out;
  Names plain_changed;
};

TEST(Replacement, AnUpdateChangesItsFilesTogetherAndAPlainRunEachOnItsOwn) {
  Files before = clean_run({}, areas(0, 20), {"t.cfg"});
  const std::string bone = areas(0, 40);
  const std::map<std::string, Files> complete = {{"-u", clean_run(before, bone, {"-u", "t.cfg"})},
                                                 {"", clean_run(before, bone, {"t.cfg"})}};
  const std::string missing_folder = cannot_open("Squish config file", "nodir/squish.cfg") +
                                     "\nThe directory \"nodir\" does not exist.";
  const std::string directory = cannot_open("MsgArea.Ctl file", "msgarea.ctl") +
                                "\nIt is a directory.";
  const std::string read_only = cannot_open("SqaFix config file", "sqafix.cfg") +
                                "\nThe file may not be written to.";
  const std::string not_in_place =
      "\nERROR!\nCould not write SqaFix config file\n\"sqafix.cfg\"!\nThe new file could not be "
      "put in its place: Invalid cross-device link.";
  const InStepCase cases[] = {
      {"a folder that does not exist", "SQCFG squish.cfg", "SQCFG nodir/squish.cfg", false, false,
       nullptr,
       missing_folder + left_as_it_was("sqafix.cfg") + left_as_it_was("msgarea.ctl"),
       "talverin: no file was changed: nodir/squish.cfg failed, and an update changes its files "
       "together\n",
       {}, missing_folder + written("sqafix.cfg") + written("msgarea.ctl"),
       {"sqafix.cfg", "msgarea.ctl"}},
      {"a read-only file in the middle", "", "", false, true, nullptr,
       left_as_it_was("squish.cfg") + read_only + left_as_it_was("msgarea.ctl"),
       "talverin: no file was changed: sqafix.cfg failed, and an update changes its files "
       "together\n",
       {}, written("squish.cfg") + read_only + written("msgarea.ctl"),
       {"squish.cfg", "msgarea.ctl"}},
      {"a directory in the last file's place", "", "", true, false, nullptr,
       left_as_it_was("squish.cfg") + left_as_it_was("sqafix.cfg") + directory,
       "talverin: no file was changed: msgarea.ctl failed, and an update changes its files "
       "together\n",
       {}, written("squish.cfg") + written("sqafix.cfg") + directory,
       {"squish.cfg", "sqafix.cfg"}},
      // The file put in place before it is put back.
      {"a rename the host refuses", "", "", false, false, "2",
       left_as_it_was("squish.cfg") + not_in_place + left_as_it_was("msgarea.ctl"),
       "talverin: no file was changed: sqafix.cfg could not be put in place, and squish.cfg, put "
       "in place before it, was put back as it was\n",
       {}, written("squish.cfg") + not_in_place + written("msgarea.ctl"),
       {"squish.cfg", "msgarea.ctl"}},
  };
  for (const InStepCase& c : cases) {
    if (c.failed_rename != nullptr && under_runner()) continue;
    // Root may write any file; Windows keeps a mode of its own.
    if (c.sqafix_read_only && (under_runner() || geteuid() == 0)) continue;
    for (const std::string mode : {"-u", ""}) {
      std::string name = std::string(c.name) + " " + mode;
      TempDir dir;
      std::string settings = kSettings;
      if (!c.from.empty()) settings.replace(settings.find(c.from), c.from.size(), c.to);
      dir.write("t.cfg", settings);
      dir.write("areas.na", bone);
      for (const auto& [file, bytes] : before) dir.write(file, bytes);
      if (c.msgarea_directory) {
        fs::remove(dir.path() / "msgarea.ctl");
        fs::create_directory(dir.path() / "msgarea.ctl");
      }
      if (c.sqafix_read_only)
        fs::permissions(dir.path() / "sqafix.cfg", fs::perms::owner_read | fs::perms::group_read);
      RunOptions options;
      if (c.failed_rename != nullptr)
        options.wrapper = under_strace({"-o", "/dev/null", "-e", "trace=rename", "-e",
                                        std::string("inject=rename:error=EXDEV:when=") +
                                            c.failed_rename});
      std::vector<std::string> args{"t.cfg"};
      if (!mode.empty()) args.insert(args.begin(), mode);
      RunResult run = run_talverin(dir, args, options);
      if (c.failed_rename != nullptr && run.err.find("strace") != std::string::npos)
        GTEST_SKIP() << "strace may not trace here: " << run.err;
      EXPECT_EQ(run.out, mode.empty() ? c.plain_out : line_ended(c.update_out)) << name;
      EXPECT_EQ(run.status, 1) << name;
      if (!mode.empty()) {
        const std::string err = unwrapped(run.err);
        EXPECT_EQ(err.substr(err.rfind('\n', err.size() - 2) + 1), c.update_err) << name;
      }
      const Names& changed = mode.empty() ? c.plain_changed : c.update_changed;
      for (const std::string& file : kOutputs) {
        if (!dir.exists(file) || fs::is_directory(dir.path() / file)) continue;
        bool is_changed = std::find(changed.begin(), changed.end(), file) != changed.end();
        EXPECT_EQ(dir.read(file), (is_changed ? complete.at(mode) : before).at(file))
            << name << ": " << file;
      }
      for (const std::string& left : dir.list())
        EXPECT_EQ(left.find(".talverin-"), std::string::npos) << name << ": " << left;
    }
  }
}

TEST(Replacement, TakesOverWhatADeadRunLeft) {
  TempDir dir;
  dir.write("t.cfg", kSettings);
  dir.write("areas.na", areas(0, 3));
  Files complete = clean_run({}, areas(0, 3), {"t.cfg"});
  // A lock and a half-written new file, as a run killed by a power cut
  // leaves them.
  dir.write("squish.cfg.talverin-lock", "");
  dir.write("squish.cfg.talverin-new", "EchoArea HALF c:\\msg\\HA");
  dir.write("msgarea.ctl.talverin-new", std::string(100000, 'x'));
  // A dry run tells what the next run removes, and removes nothing.
  Names left = dir.list();
  RunResult dry = run_talverin(dir, {"--dry-run", "t.cfg"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_NE(dry.err.find("talverin: warning: a run that did not finish left "
                         "\"squish.cfg.talverin-new\" and \"squish.cfg.talverin-lock\" (unless a "
                         "run now holds them); the next run removes them\n"),
            std::string::npos)
      << dry.err;
  EXPECT_NE(dry.err.find("talverin: warning: a run that did not finish left "
                         "\"msgarea.ctl.talverin-new\" (unless a run now holds it); the next run "
                         "removes it\n"),
            std::string::npos)
      << dry.err;
  EXPECT_EQ(dry.err.find("sqafix.cfg.talverin"), std::string::npos) << dry.err;
  EXPECT_EQ(dir.list(), left);
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out, written("squish.cfg") + written("sqafix.cfg") + written("msgarea.ctl"));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(outputs(dir) == complete);
  EXPECT_EQ(dir.list(), (Names{"areas.na", "msgarea.ctl", "sqafix.cfg", "squish.cfg", "t.cfg"}));
}

TEST(Replacement, KeepsTheModeTheOwnerAndTheLink) {
  if (under_runner()) GTEST_SKIP() << "modes and links of this host mean nothing to the runner";
  TempDir dir;
  dir.write("t.cfg", kSettings);
  dir.write("areas.na", areas(0, 3));
  fs::create_directory(dir.path() / "real");
  dir.write("real/sqafix.cfg", "; SqaFix areas\r\n");
  fs::create_symlink("real/sqafix.cfg", dir.path() / "sqafix.cfg");
  dir.write("squish.cfg", "; Squish areas\r\n");
  fs::permissions(dir.path() / "squish.cfg", fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read);
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((dir.path() / "squish.cfg").c_str(), 1234, 4321), 0);
  }

  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.status, 0);
  struct stat info;
  ASSERT_EQ(stat((dir.path() / "squish.cfg").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 4321u);
  }
  EXPECT_TRUE(fs::is_symlink(dir.path() / "sqafix.cfg"));
  EXPECT_EQ(dir.read("real/sqafix.cfg").rfind("; SqaFix areas\r\nEchoArea AREA0 ", 0), 0u);
  EXPECT_EQ(dir.list(), (Names{"areas.na", "msgarea.ctl", "real", "sqafix.cfg", "squish.cfg",
                               "t.cfg"}));
  // A file made new gets the mode the process makes files with.
  mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(stat((dir.path() / "msgarea.ctl").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
}

TEST(Replacement, LeavesAFileThatGainsNothingAsItWas) {
  TempDir dir;
  dir.write("t.cfg", kSettings);
  dir.write("areas.na", areas(0, 3));
  ASSERT_EQ(run_talverin(dir, {"t.cfg"}).status, 0);
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  for (const std::string& name : kOutputs) fs::last_write_time(dir.path() / name, long_ago);
  Files before = outputs(dir);

  // An update with nothing new, and a plain run on an empty list.
  RunResult update = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(update.status, 0);
  dir.write("empty.cfg", kSettings + "BONE empty.na\r\n");
  dir.write("empty.na", "");
  RunResult plain = run_talverin(dir, {"empty.cfg"});
  EXPECT_EQ(plain.out, written("squish.cfg") + written("sqafix.cfg") + written("msgarea.ctl"));
  EXPECT_TRUE(outputs(dir) == before);
  for (const std::string& name : kOutputs)
    EXPECT_TRUE(fs::last_write_time(dir.path() / name) == long_ago) << name;
}

TEST(Replacement, RefusesWhatItCannotReplaceWhole) {
  TempDir dir;
  dir.write("areas.na", areas(0, 3));
  dir.write("squish.cfg", "; Squish areas\r\n");
  fs::create_hard_link(dir.path() / "squish.cfg", dir.path() / "other-name.cfg");
  // Read-only as well: the names are what is told, on every host.
  fs::permissions(dir.path() / "squish.cfg", fs::perms::owner_read | fs::perms::group_read);
  // Two stages on one file: the second would undo the first.
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\n"
                     "MSGCTL ./sqafix.cfg\r\n");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out,
            cannot_open("Squish config file", "squish.cfg") +
                "\nThe file has 2 names (hard links); talverin puts a new file in its place, "
                "which would part them: keep one name and make the others symbolic links." +
                written("sqafix.cfg") + cannot_open("MsgArea.Ctl file", "./sqafix.cfg") +
                "\nAn earlier stage of this run writes this file; it gets the entries of that "
                "stage only.");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.read("squish.cfg"), "; Squish areas\r\n");
  EXPECT_EQ(dir.read("sqafix.cfg").rfind("EchoArea AREA0 ", 0), 0u);
  EXPECT_EQ(dir.list(), (Names{"areas.na", "other-name.cfg", "sqafix.cfg", "squish.cfg",
                               "t.cfg"}));
}

struct LeftoverCase {
  const char* name;
  std::string path;  // beside squish.cfg
  bool directory;    // else a read-only file
  std::string reason;  // the line after the message; empty: taken over
};

TEST(Replacement, TakesOverAReadOnlyLeftoverAndNamesADirectoryInItsWay) {
  // The host's own words for what it refuses.
  const std::string denied = under_runner() ? "Access denied" : "Is a directory";
  const LeftoverCase cases[] = {
      {"read-only lock file", "squish.cfg.talverin-lock", false, ""},
      {"read-only new file", "squish.cfg.talverin-new", false, ""},
      {"directory as lock file", "squish.cfg.talverin-lock", true,
       "\nThe new file cannot be made beside it in \".\": " + denied + "."},
      {"directory as new file", "squish.cfg.talverin-new", true,
       "\nThe new file cannot be made beside it in \".\": File exists."},
  };
  const Files before = clean_run({}, areas(0, 2), {"t.cfg"});
  const Files complete = clean_run(before, areas(0, 4), {"t.cfg"});
  for (const LeftoverCase& c : cases) {
    TempDir dir;
    dir.write("t.cfg", kSettings);
    dir.write("areas.na", areas(0, 4));
    for (const auto& [name, bytes] : before) dir.write(name, bytes);
    if (c.directory) {
      fs::create_directory(dir.path() / c.path);
    } else {
      dir.write(c.path, "left by a run that died");
      fs::permissions(dir.path() / c.path, fs::perms::owner_read);
    }
    RunResult run = run_talverin(dir, {"t.cfg"});
    bool taken_over = c.reason.empty();
    EXPECT_EQ(run.out, (taken_over ? written("squish.cfg")
                                   : cannot_open("Squish config file", "squish.cfg") + c.reason) +
                           written("sqafix.cfg") + written("msgarea.ctl"))
        << c.name;
    EXPECT_EQ(run.status, taken_over ? 0 : 1) << c.name;
    EXPECT_EQ(dir.read("squish.cfg"), (taken_over ? complete : before).at("squish.cfg")) << c.name;
    EXPECT_EQ(dir.exists(c.path), !taken_over) << c.name;
  }
}

TEST(Replacement, AReplacementThatFailsHalfWayPutsTheNewFileInPlace) {
  // Beside an empty file whose name differs only in case, Windows' (wine's)
  // replacement removes the old file and then fails to move the new one
  // in: the new file, the only copy, must take its place.
  const Files before = clean_run({}, areas(0, 2), {"t.cfg"});
  const Files complete = clean_run(before, areas(0, 4), {"t.cfg"});
  TempDir dir;
  dir.write("t.cfg", kSettings);
  dir.write("areas.na", areas(0, 4));
  for (const auto& [name, bytes] : before) dir.write(name, bytes);
  dir.write("SQUISH.CFG", "");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out, written("squish.cfg") + written("sqafix.cfg") + written("msgarea.ctl"));
  EXPECT_EQ(run.status, 0);
  // For Windows both names are one: one of them holds the whole content,
  // and the other, if it is still there, is the empty file as it was.
  std::vector<std::string> held;
  for (const char* name : {"squish.cfg", "SQUISH.CFG"})
    if (dir.exists(name)) held.push_back(dir.read(name));
  std::sort(held.begin(), held.end());
  EXPECT_TRUE(held == std::vector<std::string>{complete.at("squish.cfg")} ||
              held == (std::vector<std::string>{"", complete.at("squish.cfg")}));
  for (const std::string& name : dir.list())
    EXPECT_EQ(name.find(".talverin-"), std::string::npos) << name;
}

TEST(Replacement, ADryRunFailsWhereTheRealRunCouldNotMakeItsFiles) {
  // The name fits the host, its lock and new file's longer names do not.
  const std::string name(245, 's');
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG " + name + "\r\nSQACFG sqafix.cfg\r\n");
  dir.write("areas.na", areas(0, 2));
  const std::string refused = cannot_open("Squish config file", name) +
                              "\nThe new file cannot be made beside it in \".\": " +
                              (under_runner() ? "File name is too long." : "File name too long.");
  RunResult dry = run_talverin(dir, {"--dry-run", "t.cfg"});
  EXPECT_EQ(dry.out.substr(0, dry_run_text(refused).size()), dry_run_text(refused));
  EXPECT_EQ(dry.status, 1);
  RunResult real = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(real.out, refused + written("sqafix.cfg"));
  EXPECT_EQ(real.status, 1);
  EXPECT_EQ(dir.list(), (Names{"areas.na", "sqafix.cfg", "t.cfg"}));
}

TEST(Replacement, NamesADirectoryThatTakesNoNewFile) {
  if (under_runner() || geteuid() == 0)
    GTEST_SKIP() << "needs a host whose permissions bind this process";
  TempDir dir;
  dir.write("t.cfg", kSettings);
  dir.write("areas.na", areas(0, 3));
  fs::create_directory(dir.path() / "locked");
  dir.write("locked/squish.cfg", "");
  dir.write("u.cfg", "BONE areas.na\r\nSQCFG locked/squish.cfg\r\n");
  fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  RunResult run = run_talverin(dir, {"u.cfg"});
  EXPECT_EQ(run.out, cannot_open("Squish config file", "locked/squish.cfg") +
                         "\nThe directory \"locked\" does not let a new file be made in it, and "
                         "talverin writes the new file there before it puts it in place of the "
                         "old one.");
  EXPECT_EQ(run.status, 1);
}

// A file whose owner took every write bit away is kept from change, root
// or not; on Windows, where it has the read-only attribute, the reason says
// how to clear it.
TEST(Replacement, RefusesAFileWithoutAnyWriteBitAndSaysWhy) {
  TempDir dir;
  dir.write("t.cfg", kSettings);
  dir.write("areas.na", areas(0, 3));
  const std::string old = "EchoArea OLD c:\\msg\\OLD -$\r\n";
  dir.write("squish.cfg", old);
  // Wine gives a file without write bits the read-only attribute.
  fs::permissions(dir.path() / "squish.cfg", fs::perms::owner_read | fs::perms::group_read |
                                                 fs::perms::others_read);
  const std::string why = under_runner()
                              ? "The file has the read-only attribute, which keeps it from "
                                "change: clear it with attrib -r \"squish.cfg\" to let talverin "
                                "replace it."
                              : "The file may not be written to.";
  const std::string refused = cannot_open("Squish config file", "squish.cfg") + "\n" + why;
  for (const char* mode : {"", "--update"}) {
    std::vector<std::string> args{"t.cfg"};
    if (*mode) args.insert(args.begin(), mode);
    RunResult run = run_talverin(dir, args);
    EXPECT_EQ(run.out.substr(0, refused.size()), refused) << mode << run.out;
    EXPECT_EQ(run.status, 1) << mode;
    EXPECT_EQ(dir.read("squish.cfg"), old) << mode;
  }
}

TEST(Replacement, AFileKeepsItsHiddenAndSystemAttributes) {
  if (!under_runner()) GTEST_SKIP() << "the attributes are Windows's";
  TempDir dir;
  dir.write("t.cfg", kSettings);
  dir.write("areas.na", areas(0, 3));
  dir.write("squish.cfg", "EchoArea OLD c:\\msg\\OLD -$\r\n");
  std::string given = windows_attributes(dir, "squish.cfg", {"hidden", "system"});
  if (given.find('H') == std::string::npos) GTEST_SKIP() << "this file system keeps no attributes";
  RunResult run = run_talverin(dir, {"--update", "t.cfg"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(dir.read("squish.cfg").find("AREA2"), std::string::npos);
  EXPECT_EQ(windows_attributes(dir, "squish.cfg"), given);
  EXPECT_EQ(dir.list(), (Names{"areas.na", "msgarea.ctl", "sqafix.cfg", "squish.cfg", "t.cfg"}));
}

TEST(Backup, KeepsThePreviousBytesOfEachFileReplacedAndNoneOfAFileLeftAsItWas) {
  const Files week1 = clean_run({}, areas(0, 10), {"t.cfg"});
  const std::string week2 = areas(0, 20);
  TempDir dir;
  lay_out(dir, week1, week2);
  RunResult run = run_talverin(dir, {"--backup", "--update", "t.cfg"});
  ASSERT_EQ(run.status, 0) << run.out;
  for (const std::string& name : kOutputs)
    EXPECT_EQ(dir.read(name + ".talverin-old"), week1.at(name)) << name;
  Files week2_files = outputs(dir);

  // A run that changes nothing makes no backup and leaves the last one.
  run = run_talverin(dir, {"--backup", "--update", "t.cfg"});
  ASSERT_EQ(run.status, 0) << run.out;
  for (const std::string& name : kOutputs)
    EXPECT_EQ(dir.read(name + ".talverin-old"), week1.at(name)) << name;

  // The next that changes a file replaces its backup, and only that one.
  dir.write("areas.na", week2 + "NEW.AREA One more\r\n");
  dir.write("t.cfg", kSettings + "SQACFG \r\n");
  run = run_talverin(dir, {"--backup", "--update", "t.cfg"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(dir.read("squish.cfg.talverin-old"), week2_files.at("squish.cfg"));
  EXPECT_EQ(dir.read("sqafix.cfg.talverin-old"), week1.at("sqafix.cfg"));
  EXPECT_EQ(dir.read("msgarea.ctl.talverin-old"), week2_files.at("msgarea.ctl"));
  // A file that did not exist before has none.
  TempDir fresh;
  lay_out(fresh, {}, week2);
  ASSERT_EQ(run_talverin(fresh, {"--backup", "t.cfg"}).status, 0);
  EXPECT_TRUE(made_beside(fresh).empty());
}

TEST(Backup, AnUpdateThatFailsKeepsEveryFileAndEveryBackupAsItWas) {
  const Files week1 = clean_run({}, areas(0, 10), {"t.cfg"});
  TempDir dir;
  lay_out(dir, week1, areas(0, 20));
  // A backup that cannot be written (a directory holds its name) keeps
  // its file from being replaced, and the update changes no file.
  fs::create_directory(dir.path() / "msgarea.ctl.talverin-old");
  dir.write("squish.cfg.talverin-old", "an older backup\r\n");
  RunResult run = run_talverin(dir, {"--backup", "--update", "t.cfg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("\"msgarea.ctl\"!\nThe previous bytes cannot be kept in "
                         "\"msgarea.ctl.talverin-old\": "),
            std::string::npos)
      << run.out;
  // The files before it were put in place with their backups, and are
  // put back; their backups hold the same bytes.
  for (const char* name : {"squish.cfg", "sqafix.cfg", "msgarea.ctl"})
    EXPECT_EQ(dir.read(name), week1.at(name)) << name;
  EXPECT_EQ(dir.read("squish.cfg.talverin-old"), week1.at("squish.cfg"));
  EXPECT_NE(unwrapped(run.err).find("no file was changed: msgarea.ctl could not be put in place, "
                                    "and squish.cfg and sqafix.cfg, put in place before it, were "
                                    "put back as they were"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(dir.exists("squish.cfg.talverin-undo"));

  // A stage that fails first changes no file, and no backup.
  TempDir held;
  lay_out(held, week1, areas(0, 20));
  held.write("sqafix.cfg.talverin-old", "an older backup\r\n");
  held.write("t.cfg", kSettings + "MSGCTL no/msgarea.ctl\r\n");
  run = run_talverin(held, {"--backup", "--update", "t.cfg"});
  EXPECT_EQ(run.status, 1);
  for (const char* name : {"squish.cfg", "sqafix.cfg"})
    EXPECT_EQ(held.read(name), week1.at(name)) << name;
  EXPECT_EQ(held.read("sqafix.cfg.talverin-old"), "an older backup\r\n");
  EXPECT_FALSE(held.exists("squish.cfg.talverin-old"));
}

// A program holds MsgArea.Ctl open, as a Win32 tosser, editor or BBS
// reader does, while the weekly update runs.
TEST(HeldOpen, AFileAnotherProgramKeepsFromBeingReplacedChangesNoFileOfTheUpdate) {
  if (!under_runner()) GTEST_SKIP() << "the sharing of an open file is Windows's";
  const Files week1 = clean_run({}, areas(0, 10), {"t.cfg"});
  const std::string replacing =
      "\nERROR!\nCould not write MsgArea.Ctl file\n\"msgarea.ctl\"!\nAnother program has the "
      "file open and keeps it from being replaced (a tosser, an editor, a reader of the BBS): "
      "close it, or run when it is done.\n";
  // One that shares nothing keeps it from being read, as the update reads
  // it first.
  const std::string reading =
      "\nERROR!\nCould not open MsgArea.Ctl file\n\"msgarea.ctl\"!\nAnother program has the "
      "file open and keeps it from being read (a tosser, an editor, a reader of the BBS): close "
      "it, or run when it is done.\n";
  const struct {
    const char* sharing;
    const std::string* told;  // null: the holder lets the file be replaced
  } cases[] = {{"read-write", &replacing}, {"read", &replacing}, {"none", &reading},
               {"all", nullptr}};
  for (const auto& c : cases) {
    TempDir dir;
    lay_out(dir, week1, areas(0, 20));
    RunResult run;
    {
      HeldOpen held(dir, "msgarea.ctl", c.sharing);
      ASSERT_TRUE(held.holds()) << c.sharing;
      run = run_talverin(dir, {"--update", "t.cfg"});
    }
    if (c.told == nullptr) {
      EXPECT_EQ(run.status, 0) << c.sharing << run.out;
      EXPECT_NE(dir.read("msgarea.ctl"), week1.at("msgarea.ctl")) << c.sharing;
      continue;
    }
    // Known before the first file is put in place: none is.
    EXPECT_EQ(run.out, left_as_it_was("squish.cfg") + left_as_it_was("sqafix.cfg") + *c.told)
        << c.sharing;
    EXPECT_EQ(unwrapped(run.err), "talverin: no file was changed: msgarea.ctl is open in another "
                                  "program, and an update changes its files together\n")
        << c.sharing;
    EXPECT_EQ(run.status, 1) << c.sharing;
    EXPECT_TRUE(outputs(dir) == week1) << c.sharing;
    EXPECT_EQ(dir.list(), (Names{"areas.na", "msgarea.ctl", "sqafix.cfg", "squish.cfg", "t.cfg"}))
        << c.sharing;
  }
}

}  // namespace
