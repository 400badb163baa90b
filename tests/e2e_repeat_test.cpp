// End-to-end runs whose stages fail or race side by side, each made many
// times: every run of the same files and arguments says the same bytes
// and leaves the same files, whatever the threads' schedule.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

using Files = std::map<std::string, std::string>;

// A list that gives every warning some work: file echo lines, repeats,
// shared bases, 8-bit tags, a tag no tosser reads, a short name DOS
// cannot use, descriptions the readers take apart.
std::string busy_list() {
  std::string list = "; a banner\r\nArea FOO 0 ! x\r\n";
  for (int i = 0; i < 3000; ++i)
    list += "NET.AREA" + std::to_string(i % 1200) + " Area \"" + std::to_string(i) + "\" [x] # y\r\n";
  list += "K\x84SE Cheese\r\nCON Console\r\n" + std::string(70, 'L') + " Long\r\nGENERAL chat\r\n";
  return list;
}

const std::string kEveryFile =
    "SQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\nMSGCTL msgarea.ctl\r\nHPTCFG areas.hpt\r\n"
    "MAXAREAS areas.toml\r\nSQPATH msg/\r\nGROUP A\r\nMANS NUMBER\r\nNUM1 1\r\nDESC 1\r\n"
    "ORIGIN . . BBS\r\n";

struct RepeatCase {
  const char* name;
  Files files;          // what the directory holds before the run
  std::vector<std::string> directories;  // and the directories in it
  std::vector<std::string> args;
};

struct Seen {
  int status;
  std::string out;
  std::string err;
  Files files;
  bool operator==(const Seen&) const = default;
};

Seen run_once(const RepeatCase& c) {
  TempDir dir;
  for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
  for (const std::string& name : c.directories) std::filesystem::create_directory(dir.path() / name);
  RunResult run = run_talverin(dir, c.args);
  Seen seen{run.status, run.out, run.err, {}};
  for (const std::string& name : dir.list())
    if (!std::filesystem::is_directory(dir.path() / name)) seen.files[name] = dir.read(name);
  return seen;
}

TEST(SameRun, SaysAndWritesTheSameEveryTimeWhateverTheScheduleOfItsStages) {
  const std::string list = busy_list();
  const std::string first_week = "NET.AREA1 One\r\nNET.AREA2 Two\r\n";
  const RepeatCase cases[] = {
      // Both stages fail at once; the warning about the file echo line
      // comes all the same.
      {"every stage fails", {{"a.na", "Area FOO 0 ! x\r\nGENERAL chat\r\n"},
                             {"t.cfg", "BONE a.na\r\nSQCFG d\r\nSQACFG d\r\n"}},
       {"d"}, {"t.cfg"}},
      {"one of five fails, the others write",
       {{"a.na", list}, {"t.cfg", "BONE a.na\r\n" + kEveryFile + "MSGCTL d\r\n"}}, {"d"},
       {"t.cfg"}},
      {"an update of five, one fails",
       {{"a.na", list}, {"t.cfg", "BONE a.na\r\n" + kEveryFile + "HPTCFG d\r\n"},
        {"squish.cfg", "EchoArea NET.AREA1 msg/NETAREA1\r\n"}},
       {"d"}, {"--update", "t.cfg"}},
      {"a dry run of five", {{"a.na", list}, {"t.cfg", "BONE a.na\r\n" + kEveryFile}}, {},
       {"--dry-run", "t.cfg"}},
      {"two networks, one file fails",
       {{"a.na", list}, {"b.na", first_week},
        {"a.cfg", "BONE a.na\r\n" + kEveryFile + "SQACFG d\r\n"},
        {"b.cfg", "BONE b.na\r\n" + kEveryFile + "SQACFG d\r\nSQPATH net/\r\nNUM1 5000\r\n"}},
       {"d"}, {"a.cfg", "b.cfg"}},
  };
  // A race that shows in one run of 25 shows in these with a chance of 7
  // in 10 under the runner, and 9 in 10 on this host.
  const int times = under_runner() ? 30 : 60;
  for (const RepeatCase& c : cases) {
    Seen first = run_once(c);
    EXPECT_FALSE(first.err.empty()) << c.name;
    for (int time = 1; time < times; ++time) {
      Seen again = run_once(c);
      EXPECT_EQ(again.status, first.status) << c.name << ", run " << time;
      EXPECT_EQ(again.out, first.out) << c.name << ", run " << time;
      EXPECT_EQ(again.err, first.err) << c.name << ", run " << time;
      EXPECT_TRUE(again.files == first.files) << c.name << ", run " << time;
      if (!(again == first)) break;
    }
  }
}

}  // namespace
