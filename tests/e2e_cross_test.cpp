// When the tests run another build of talverin (the Windows one under wine,
// say), the same inputs must give the same bytes as this host's build.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console_text.h"
#include "run_tool.h"

namespace {

using Files = std::map<std::string, std::string>;

// The inputs are file names with their bytes. A case that gives no areas.na runs without a bone
// file.
struct CrossCase {
  const char* name;
  Files inputs;  // settings in t.cfg
};

// Takes in each file the directory lists, so an output that only one build makes shows up as a
// difference.
Files contents(const TempDir& dir) {
  Files files;
  for (const std::string& name : dir.list()) files[name] = dir.read(name);
  return files;
}

TEST(CrossRun, SameBytesAsThisHostsBuild) {
  if (!under_runner()) GTEST_SKIP() << "no other build to compare (TALVERIN_RUNNER unset)";
  // Holds the 256 byte values in order, control characters and line ends included. A later case
  // cuts it at 0x1b, just past Ctrl-Z (0x1A), so that the bytes after that DOS end-of-file mark
  // are also tried without it in front.
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  const std::string all_stages =
      "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\nMSGCTL msgarea.ctl\r\n"
      "SQPATH c:\\msg\r\nSQSTR -$\r\nGROUP A\r\nFLAGS +r\r\nDESC 3\r\nDESCMID -\r\n";
  const CrossCase cases[] = {
      {"fixture", {{"t.cfg", read_fixture("full/talverin.cfg")},
                   {"areas.na", read_fixture("full/areas.na")}}},
      {"every byte", {{"t.cfg", all_stages}, {"areas.na", every_byte}}},
      {"bytes after Ctrl-Z", {{"t.cfg", all_stages}, {"areas.na", every_byte.substr(0x1b)}}},
      {"CR and Ctrl-Z", {{"t.cfg", all_stages}, {"areas.na", "\r\r\r\r\x1A\r\r"}}},
      {"appending", {{"t.cfg", all_stages},
                     {"areas.na", "GENERAL General chat\nsysop Sysops\r\n"},
                     {"squish.cfg", "EchoArea OLD c:\\msg\\OLD"},
                     {"sqafix.cfg", "EchoArea OLD A \"\"\r\n"}}},
      {"megabyte line", {{"t.cfg", all_stages},
                         {"areas.na", "BIG " + std::string(1 << 20, 'x') + "\r\n"}}},
      {"warnings", {{"t.cfg", all_stages + "GROUP ab\r\nORIGIN 100%\r\n"},
                    {"areas.na", "GENERAL a\r\ngeneral b\r\nA.B c\r\n"}}},
      {"bone as output", {{"t.cfg", "BONE areas.na\r\nSQCFG ./areas.na\r\nSQACFG sqafix.cfg\r\n"},
                          {"areas.na", "GENERAL a\r\n"}}},
      {"missing bone", {{"t.cfg", all_stages}}},
  };
  for (const CrossCase& c : cases) {
    // Each build gets its own copy of the inputs, because a run appends to its outputs and a
    // second run in the same place would find them changed.
    TempDir here;
    TempDir there;
    for (const auto& [name, bytes] : c.inputs) {
      here.write(name, bytes);
      there.write(name, bytes);
    }
    RunResult expected = run_native_talverin(here, {"t.cfg"});
    RunResult actual = run_talverin(there, {"t.cfg"});
    EXPECT_EQ(actual.out, expected.out) << c.name;
    EXPECT_EQ(actual.err, expected.err) << c.name;
    EXPECT_EQ(actual.status, expected.status) << c.name;
    // Compared as a plain truth value, since EXPECT_EQ would print both maps on a failure, and one
    // case holds a line of a megabyte.
    EXPECT_TRUE(contents(there) == contents(here)) << c.name;
  }
}

TEST(CrossRun, ADryRunShowsTheSameBytesAsThisHostsBuild) {
  if (!under_runner()) GTEST_SKIP() << "no other build to compare (TALVERIN_RUNNER unset)";
  const Files inputs = {{"t.cfg", read_fixture("full/talverin.cfg")},
                        {"areas.na", read_fixture("full/areas.na")},
                        {"squish.cfg", "EchoArea OLD c:\\msg\\OLD"}};
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--dry-run", "t.cfg"},
        std::vector<std::string>{"--dry-run", "--update", "t.cfg"}}) {
    TempDir here;
    TempDir there;
    for (const auto& [name, bytes] : inputs) {
      here.write(name, bytes);
      there.write(name, bytes);
    }
    RunResult expected = run_native_talverin(here, args);
    RunResult actual = run_talverin(there, args);
    EXPECT_NE(expected.out.find("EchoArea "), std::string::npos);
    // The files' bytes as they are, the messages' lines as Windows ends them.
    EXPECT_EQ(actual.out, with_cr_lf(expected.out)) << args[1];
    EXPECT_EQ(actual.status, expected.status) << args[1];
    EXPECT_TRUE(contents(there) == inputs) << args[1];
  }
}

}  // namespace
