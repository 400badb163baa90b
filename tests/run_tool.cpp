/*
 * Starts talverin as a child process in a test's temporary directory and gathers its console text
 * and the way it ended. run_talverin and run_native_talverin build a command line; run_command
 * forks, redirects the three standard streams, executes it and waits. With a runner set,
 * run_talverin also repeats a run the runner spoilt and evens out line ends. HeldOpen keeps a
 * helper process alive beside such runs and talks to it through marker files.
 */
#include "run_tool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Throws when the file cannot be opened, so that a missing file does not pass for an empty one.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), {}};
}

// A null text, as getenv gives for an unset variable, yields no words. Quotes mean nothing here: a
// path with a space comes apart.
std::vector<std::string> split_words(const char* text) {
  std::vector<std::string> words;
  std::istringstream in(text == nullptr ? "" : text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "talverin-e2e-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's in place, so path_ can be set only after it.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken write permission from the directory, and then nothing in it could be
  // removed. The error_code forms keep filesystem errors from being thrown out of this destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string TempDir::read(const std::string& name) const {
  return read_file(path_ / name);
}

bool TempDir::exists(const std::string& name) const {
  // symlink_status does not follow a link, so a link whose target is gone still counts as an
  // entry.
  return std::filesystem::exists(std::filesystem::symlink_status(path_ / name));
}

std::vector<std::string> TempDir::list() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::string without_carriage_returns(std::string text) {
  std::string result;
  // Only a CR right before an LF goes: "a\r\r\nb\r" becomes "a\r\nb\r".
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) result += text[i];
  return result;
}

// Whether the arguments ask for a dry run: among the options before the
// settings file, which are the words that name no file.
bool is_dry_run(const TempDir& dir, const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // The first word that names an entry of the directory ends the search, so "-n" after an
    // existing "fido.cfg" does not count.
    if (dir.exists(arg)) return false;
    if (arg == "--dry-run" || arg == "-n") return true;
  }
  return false;
}

RunResult run_command(const TempDir& dir, std::vector<std::string> command,
                      const RunOptions& options) {
  // The console goes to files outside the run's directory, so that the
  // directory holds only what the tool itself made.
  TempDir console;
  std::filesystem::path out_path = console.path() / "stdout";
  std::filesystem::path err_path = console.path() / "stderr";

  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // The opens come before chdir, so a relative standard_output is taken from the test's own
    // working directory, not from the run's.
    std::string out_name = options.standard_output.empty() ? out_path.string()
                                                           : options.standard_output;
    int out = open(out_name.c_str(),
                   O_WRONLY | O_CREAT | (options.one_stream ? O_APPEND : O_TRUNC), 0600);
    // dup makes both descriptors share one open file, so the two streams land in it in the order
    // they were written.
    int err = options.one_stream ? dup(out)
                                 : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    // _exit, unlike exit, neither flushes stdio buffers copied from the parent nor runs its exit
    // handlers. 126 stands for a failed setup, 127 for a failed exec.
    if (out < 0 || err < 0 || in < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (options.file_size_limit != 0) {
      // Without the signal, a write past the limit fails with EFBIG.
      signal(SIGXFSZ, SIG_IGN);
      // The limit and the ignored signal both outlive execvp. The limit covers the console files
      // as well.
      rlimit limit{options.file_size_limit, options.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The child has not been waited for yet, so its process id stays valid during the callback even
  // if it has already ended.
  if (options.while_running) options.while_running(child);
  int wait_status = 0;
  if (waitpid(child, &wait_status, 0) != child)
    throw std::runtime_error("waitpid failed");

  RunResult result;
  result.status.code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
  // A shell or tracer in front passes a signal on as 128 and its number.
  if (!options.wrapper.empty() && result.status > 128) {
    // For example, 139 becomes signal 11 with code -1, the same result a run without a wrapper
    // gives.
    result.signal = result.status - 128;
    result.status.code = -1;
  }
  if (options.standard_output.empty()) result.out = read_file(out_path);
  // With one_stream the error file was never created, and reading it would throw.
  if (!options.one_stream) result.err = read_file(err_path);
  return result;
}

// What a run could have changed in `dir`: each entry's name, size and time.
std::string directory_state(const TempDir& dir) {
  std::ostringstream state;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path(), ignored)) {
    state << entry.path().string() << ' ';
    // The time shows a rewrite that left the size the same; anything but a regular file adds only
    // its name.
    if (entry.is_regular_file(ignored))
      state << entry.file_size(ignored) << ' '
            << entry.last_write_time(ignored).time_since_epoch().count();
    state << '\n';
  }
  return state.str();
}

// Whether `text` holds only what the runner itself says when it loses
// its own server ("wine client error:..."), nothing from talverin.
bool only_runner_trouble(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty() && line.find(" client error:") == std::string::npos) return false;
  return true;
}

}  // namespace

bool under_runner() { return !split_words(std::getenv("TALVERIN_RUNNER")).empty(); }

RunResult run_talverin(const TempDir& dir, const std::vector<std::string>& args,
                       const RunOptions& options) {
  std::vector<std::string> command = options.wrapper;
  std::vector<std::string> runner = split_words(std::getenv("TALVERIN_RUNNER"));
  command.insert(command.end(), runner.begin(), runner.end());
  const char* exe = std::getenv("TALVERIN_EXE");
  command.push_back(exe != nullptr ? exe : TALVERIN_BINARY);
  command.insert(command.end(), args.begin(), args.end());
  // Taken before the first run and kept for the later ones: a rerun happens only when the
  // directory still matches it.
  std::string before = under_runner() ? directory_state(dir) : "";
  RunResult result = run_command(dir, command, options);
  // A run with a callback is not repeated, as the callback would then act a second time, on
  // another process.
  for (int rerun = 1; rerun <= 2 && under_runner() && !options.while_running; ++rerun) {
    if (result.status != 1 || !only_runner_trouble(result.out) ||
        !only_runner_trouble(result.err) || directory_state(dir) != before)
      break;
    std::cerr << "run_talverin: the runner ended talverin with status 1, nothing from talverin "
                 "on either stream and nothing touched; running it again ("
              << rerun << " of 2)\n";
    result = run_command(dir, command, options);
  }
  if (under_runner() && !options.as_written) {
    if (!is_dry_run(dir, args)) result.out = without_carriage_returns(result.out);
    result.err = without_carriage_returns(result.err);
  }
  result.status.out = result.out;
  result.status.err = result.err;
  return result;
}

RunResult run_native_talverin(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> command{TALVERIN_BINARY};
  command.insert(command.end(), args.begin(), args.end());
  RunResult result = run_command(dir, command, {});
  result.status.out = result.out;
  result.status.err = result.err;
  return result;
}

void PrintTo(const ExitStatus& status, std::ostream* os) {
  // Enough of a long console to see the reason, which comes early.
  constexpr std::size_t kMostShown = 4000;
  auto stream = [os](const char* name, const std::string& text) {
    *os << "\n--- " << name << " (" << text.size() << " bytes) ---\n"
        << text.substr(0, kMostShown) << (text.size() > kMostShown ? "\n..." : "");
  };
  *os << status.code;
  stream("standard output", status.out);
  stream("standard error", status.err);
}

namespace {

// The Windows name of a path of this host, as wine maps it.
std::string windows_name(const std::filesystem::path& path) {
  // "/tmp/a" becomes "Z:\tmp\a".
  std::string name = "Z:" + path.string();
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

}  // namespace

HeldOpen::HeldOpen(const TempDir& dir, const std::string& name, const std::string& sharing) {
  const char* exe = std::getenv("TALVERIN_EXE");
  // Without a runner or TALVERIN_EXE no process starts, pid_ stays -1 and holds() reports false,
  // which a test has to check.
  if (!under_runner() || exe == nullptr) return;
  std::filesystem::path holder = std::filesystem::path(exe).parent_path() / "windows_helper.exe";
  std::vector<std::string> command = split_words(std::getenv("TALVERIN_RUNNER"));
  command.insert(command.end(), {holder.string(), "hold", windows_name(dir.path() / name), sharing,
                                 windows_name(markers_.path() / "ready"),
                                 windows_name(markers_.path() / "done")});
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // It says it holds the file by making its marker, or fails and ends.
  while (!markers_.exists("ready")) {
    int status = 0;
    // A helper that ends before its marker appears is reaped here; pid_ at -1 then keeps the
    // destructor from waiting for it again.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  holds_ = true;
}

std::string windows_attributes(const TempDir& dir, const std::string& name,
                               const std::vector<std::string>& added) {
  const char* exe = std::getenv("TALVERIN_EXE");
  if (!under_runner() || exe == nullptr) return {};
  std::vector<std::string> command = split_words(std::getenv("TALVERIN_RUNNER"));
  command.push_back((std::filesystem::path(exe).parent_path() / "windows_helper.exe").string());
  command.insert(command.end(), {"attributes", windows_name(dir.path() / name)});
  command.insert(command.end(), added.begin(), added.end());
  RunResult result = run_command(dir, command, {});
  // run_command leaves CR LF in place, so the first line is cut at either character. A file with
  // none of the attributes also gives an empty result.
  std::string letters = result.out.substr(0, result.out.find_first_of("\r\n"));
  return result.status == 0 ? letters : std::string();
}

HeldOpen::~HeldOpen() {
  if (pid_ < 0) return;
  // The marker lets the helper close the file and end. markers_ is removed only after this body,
  // so the helper can still find it.
  markers_.write("done", "");
  int status = 0;
  waitpid(pid_, &status, 0);
}

// The last ") " is searched for because a command name may hold parentheses itself: "7 (a) b) S 1"
// gives "S".
std::string process_state(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string fields;
  std::getline(in, fields);
  // The state follows the command name in parentheses.
  std::size_t state = fields.rfind(") ");
  return state == std::string::npos ? "" : fields.substr(state + 2, 1);
}

void wait_until_drained(int pid, int fd) {
  for (;;) {
    int unread = 0;
    std::string state = process_state(pid);
    // Both must hold in the same pass: with nothing unread, a process that still runs may be busy
    // with the last bytes.
    if (ioctl(fd, FIONREAD, &unread) == 0 && unread == 0 && state == "S") return;
    if (state.empty() || state == "Z") throw std::runtime_error("the process ended before it read what was fed");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string read_fixture(const std::string& relative_path) {
  return read_file(std::filesystem::path(TALVERIN_FIXTURES) / relative_path);
}

std::string read_example(const std::string& name) {
  return read_file(std::filesystem::path(TALVERIN_EXAMPLES) / name);
}
