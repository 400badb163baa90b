// End-to-end runs where reading or writing fails, where an output path names
// the bone file, and with huge or odd input.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "console_text.h"
#include "run_tool.h"

namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

const std::string kAllStages =
    "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\n"
    "MSGCTL msgarea.ctl\r\nSQSTR -$\r\nGROUP A\r\n";

bool have(const char* path) { return std::filesystem::exists(path); }

// Compares big texts and tells only where they first differ.
testing::AssertionResult same_bytes(const std::string& actual,
                                    const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return testing::AssertionFailure()
         << "sizes " << actual.size() << " and " << expected.size()
         << ", first difference at byte " << at;
}

TEST(FailureRun, WriteErrorIsReportedAndTheNextStageRuns) {
  if (!have("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG /dev/full\r\nSQACFG sqafix.cfg\r\n"
                     "MSGCTL /dev/full\r\nGROUP A\r\n");
  dir.write("areas.na", "GENERAL General chat\r\n");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out,
            "\nERROR!\nCould not write Squish config file\n\"/dev/full\"!" +
                written("sqafix.cfg") +
                "\nERROR!\nCould not write MsgArea.Ctl file\n\"/dev/full\"!");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.read("sqafix.cfg"),
            "EchoArea GENERAL                A       \"General chat\"\r\n");
}

TEST(FailureRun, ReadErrorOnTheBoneFileEndsTheProgram) {
  if (!have("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
  TempDir dir;
  dir.write("t.cfg", "BONE /proc/self/mem\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\n");
  dir.write("squish.cfg", "EchoArea OLD c:\\msg\\OLD");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out, "\nERROR!\nCould not read bone file\n\"/proc/self/mem\"!");
  EXPECT_EQ(run.status, 1);
  // The Squish file keeps what it held; SqaFix never ran.
  EXPECT_EQ(dir.read("squish.cfg"), "EchoArea OLD c:\\msg\\OLD");
  EXPECT_EQ(dir.list(), (Names{"squish.cfg", "t.cfg"}));

  // A file that did not exist still does not.
  dir.write("u.cfg", "BONE /proc/self/mem\r\nSQACFG new.cfg\r\n");
  run = run_talverin(dir, {"u.cfg"});
  EXPECT_EQ(run.out, "\nERROR!\nCould not read bone file\n\"/proc/self/mem\"!");
  EXPECT_EQ(dir.list(), (Names{"squish.cfg", "t.cfg", "u.cfg"}));
}

// A pseudo terminal whose far end serves as a bone file: what is fed in is
// read as the file, and after the hang-up the next read fails (EIO), in the
// middle of the list.
class Terminal {
 public:
  Terminal() {
    // Neither end may pass to talverin, or the hang-up would never come.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || fcntl(master_, F_SETFD, FD_CLOEXEC) != 0 || grantpt(master_) != 0 ||
        unlockpt(master_) != 0)
      throw std::runtime_error("no pseudo terminal");
    path_ = ptsname(master_);
    // Held open so that the far end keeps its raw mode, without echo.
    slave_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode;
    if (slave_ < 0 || tcgetattr(slave_, &mode) != 0) throw std::runtime_error("no terminal");
    cfmakeraw(&mode);
    tcsetattr(slave_, TCSANOW, &mode);
  }
  ~Terminal() {
    hang_up();
    close(slave_);
  }
  const std::string& path() const { return path_; }
  void feed(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      ssize_t written = write(master_, bytes.data() + at, bytes.size() - at);
      if (written <= 0) throw std::runtime_error("cannot feed the terminal");
      at += static_cast<std::size_t>(written);
    }
  }
  // Waits until the process has read everything fed and waits for more.
  void wait_until_drained(int pid) { ::wait_until_drained(pid, slave_); }

  // A read that waits when the far end hangs up fails; one that comes later
  // would see the end of the file instead.
  void hang_up() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

std::string many_areas(int count) {
  std::string bone;
  for (int i = 0; i < count; ++i)
    bone += "AREA" + std::to_string(i) + " Area number " + std::to_string(i) + "\r\n";
  return bone;
}

TEST(FailureRun, APartialWriteLeavesTheFileAsItWas) {
  TempDir dir;
  // Long Squish lines and a limit that the Squish and MsgArea.Ctl entries
  // pass in the middle of their text, but the short SqaFix lines do not.
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\n"
                     "MSGCTL msgarea.ctl\r\nGROUP A\r\nSQSTR -$ " + std::string(200, 's') +
                     "\r\nORIGIN . . BBS\r\n");
  dir.write("areas.na", many_areas(300));
  // An existing file whose last line has no line end: the one put before the
  // new lines goes as well.
  const std::string squish = "; Squish areas\r\nEchoArea OLD c:\\msg\\OLD -$";
  dir.write("squish.cfg", squish);
  RunOptions options;
  options.file_size_limit = 30000;
  RunResult run = run_talverin(dir, {"t.cfg"}, options);
  EXPECT_EQ(run.out, "\nERROR!\nCould not write Squish config file\n\"squish.cfg\"!" +
                         written("sqafix.cfg") +
                         "\nERROR!\nCould not write MsgArea.Ctl file\n\"msgarea.ctl\"!");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(same_bytes(dir.read("squish.cfg"), squish));
  // Not made, and nothing of the run left behind.
  EXPECT_EQ(dir.list(), (Names{"areas.na", "sqafix.cfg", "squish.cfg", "t.cfg"}));
  std::string sqafix = dir.read("sqafix.cfg");
  EXPECT_EQ(sqafix.rfind("EchoArea AREA0 ", 0), 0u);
  EXPECT_NE(sqafix.find("\r\nEchoArea AREA299                A       \"Area number 299\"\r\n"),
            std::string::npos);
}

TEST(FailureRun, AWriteThatFailsPastTheFirstMegabytesLeavesTheFileAsItWas) {
  TempDir dir;
  // MsgArea.Ctl entries of some 10 MB, whose writes past the first few MB go
  // on while the next are made: the one the limit cuts must still fail the
  // stage.
  dir.write("t.cfg", "BONE areas.na\r\nSQACFG sqafix.cfg\r\nMSGCTL msgarea.ctl\r\n"
                     "GROUP A\r\nORIGIN . . BBS\r\n");
  dir.write("areas.na", many_areas(60000));
  const std::string msgarea = "% MsgArea.Ctl\r\n";
  dir.write("msgarea.ctl", msgarea);
  RunOptions options;
  options.file_size_limit = 6 << 20;
  RunResult run = run_talverin(dir, {"t.cfg"}, options);
  EXPECT_EQ(run.out, written("sqafix.cfg") +
                         "\nERROR!\nCould not write MsgArea.Ctl file\n\"msgarea.ctl\"!");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(same_bytes(dir.read("msgarea.ctl"), msgarea));
  EXPECT_EQ(dir.list(), (Names{"areas.na", "msgarea.ctl", "sqafix.cfg", "t.cfg"}));
  // Without the limit, the same run writes the file whole.
  RunResult whole = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(whole.status, 0);
  EXPECT_GT(dir.read("msgarea.ctl").size(), std::size_t{8} << 20);
}

TEST(FailureRun, AStageThatFailsWhileTheOthersWriteLeavesItsFileAsItWasAndInAnUpdateEveryFile) {
  // Five files written side by side, of which MsgArea.Ctl, the largest,
  // passes the limit some megabytes in, while the other four go on: it is
  // left as it was, they are written whole, and the messages keep the
  // order of the stages.
  const std::string settings =
      "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\nMSGCTL msgarea.ctl\r\n"
      "HPTCFG areas.hpt\r\nMAXAREAS areas.toml\r\nSQPATH msg/\r\nGROUP A\r\nORIGIN . . BBS\r\n";
  const Names outputs = {"squish.cfg", "sqafix.cfg", "msgarea.ctl", "areas.hpt", "areas.toml"};
  const std::string msgarea = "% MsgArea.Ctl\r\n";
  TempDir clean;
  clean.write("t.cfg", settings);
  clean.write("areas.na", many_areas(40000));
  clean.write("msgarea.ctl", msgarea);
  RunResult clean_run = run_talverin(clean, {"t.cfg"});
  ASSERT_EQ(clean_run.status, 0);
  std::uintmax_t others = 0;
  for (const std::string& name : outputs)
    if (name != "msgarea.ctl") others = std::max<std::uintmax_t>(others, clean.read(name).size());
  std::uintmax_t largest = clean.read("msgarea.ctl").size();
  ASSERT_GT(largest, others + (1 << 20));

  TempDir dir;
  dir.write("t.cfg", settings);
  dir.write("areas.na", many_areas(40000));
  dir.write("msgarea.ctl", msgarea);
  RunOptions options;
  options.file_size_limit = others + (largest - others) / 2;
  RunResult run = run_talverin(dir, {"t.cfg"}, options);
  const std::string too_large = "\nERROR!\nCould not write MsgArea.Ctl file\n\"msgarea.ctl\"!";
  EXPECT_EQ(run.out, written("squish.cfg") + written("sqafix.cfg") + too_large +
                         written("areas.hpt") + written("areas.toml"));
  EXPECT_EQ(run.status, 1);
  // The warnings are those of the clean run: every stage saw every area.
  EXPECT_EQ(run.err, clean_run.err);
  for (const std::string& name : outputs) {
    if (name == "msgarea.ctl") continue;
    EXPECT_TRUE(same_bytes(dir.read(name), clean.read(name))) << name;
  }
  EXPECT_TRUE(same_bytes(dir.read("msgarea.ctl"), msgarea));
  EXPECT_EQ(dir.list(), (Names{"areas.hpt", "areas.na", "areas.toml", "msgarea.ctl",
                               "sqafix.cfg", "squish.cfg", "t.cfg"}));

  // An update changes its files together: none of them.
  TempDir update;
  update.write("t.cfg", settings);
  update.write("areas.na", many_areas(40000));
  update.write("msgarea.ctl", msgarea);
  RunResult held = run_talverin(update, {"--update", "t.cfg"}, options);
  EXPECT_EQ(held.out, left_as_it_was("squish.cfg") + left_as_it_was("sqafix.cfg") + too_large +
                          left_as_it_was("areas.hpt") + left_as_it_was("areas.toml"));
  EXPECT_EQ(held.status, 1);
  EXPECT_NE(unwrapped(held.err).find("talverin: no file was changed: msgarea.ctl failed, and an "
                                     "update changes its files together\n"),
            std::string::npos)
      << held.err;
  EXPECT_TRUE(same_bytes(update.read("msgarea.ctl"), msgarea));
  EXPECT_EQ(update.list(), (Names{"areas.na", "msgarea.ctl", "t.cfg"}));
}

TEST(FailureRun, AReadErrorInTheMiddleOfTheBoneLeavesTheFileAsItWas) {
  if (under_runner()) GTEST_SKIP() << "a terminal of this host means nothing to the runner";
  // A terminal gives each byte once: the run reads it whole into a copy
  // before it touches any file, and the error comes as it reads.
  TempDir dir;
  Terminal bone;
  dir.write("t.cfg", "BONE " + bone.path() + "\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\n");
  const std::string squish = "EchoArea OLD c:\\msg\\OLD -$\r\n";
  dir.write("squish.cfg", squish);
  RunOptions options;
  options.while_running = [&](int pid) {
    bone.feed(many_areas(40000));
    bone.wait_until_drained(pid);
    bone.hang_up();
  };
  RunResult run = run_talverin(dir, {"t.cfg"}, options);
  EXPECT_EQ(run.out, "\nERROR!\nCould not read bone file\n\"" + bone.path() + "\"!");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(same_bytes(dir.read("squish.cfg"), squish));
  // No stage ran, and nothing is left behind.
  EXPECT_EQ(dir.list(), (Names{"squish.cfg", "t.cfg"}));
}

TEST(FailureRun, AReadErrorEndsTheRunAsIfNoLaterStageHadRun) {
  if (under_runner()) GTEST_SKIP() << "a terminal of this host means nothing to the runner";
  // The read error ends the run before any stage: the warning about the
  // areas that the MsgArea.Ctl stage would count is not given.
  const std::string settings =
      "SQCFG squish.cfg\r\nMSGCTL msgarea.ctl\r\nDESC 1\r\nORIGIN . . BBS\r\n";
  std::string bone_text;
  for (int i = 0; i < 5000; ++i)
    bone_text += "AREA" + std::to_string(i) + " Area; number " + std::to_string(i) + "\r\n";
  const std::string comments = "Desc or Origin values with \";\" or \"%\"";
  TempDir whole;
  whole.write("t.cfg", "BONE areas.na\r\n" + settings);
  whole.write("areas.na", bone_text);
  RunResult read_whole = run_talverin(whole, {"t.cfg"});
  ASSERT_EQ(read_whole.status, 0);
  ASSERT_NE(read_whole.err.find(comments), std::string::npos);

  TempDir dir;
  Terminal bone;
  dir.write("t.cfg", "BONE " + bone.path() + "\r\n" + settings);
  RunOptions options;
  options.while_running = [&](int pid) {
    bone.feed(bone_text);
    bone.wait_until_drained(pid);
    bone.hang_up();
  };
  RunResult run = run_talverin(dir, {"t.cfg"}, options);
  EXPECT_EQ(run.out, "\nERROR!\nCould not read bone file\n\"" + bone.path() + "\"!");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.find(comments), std::string::npos) << run.err;
  EXPECT_EQ(dir.list(), (Names{"t.cfg"}));
}

TEST(FailureRun, TheBoneFileIsNeverAppendedTo) {
  TempDir dir;
  const std::string bone = "GENERAL General chat\r\n";
  dir.write("areas.na", bone);
  std::filesystem::create_symlink("areas.na", dir.path() / "symlink.na");
  for (const char* output : {"./areas.na", "symlink.na"}) {
    dir.write("t.cfg", "BONE areas.na\r\nMSGCTL " + std::string(output) + "\r\n");
    RunResult run = run_talverin(dir, {"t.cfg"});
    EXPECT_EQ(run.out, "\nERROR!\nCould not open MsgArea.Ctl file\n\"" + std::string(output) +
                           "\"!\nIt is the bone file, which is read and never written.");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.read("areas.na"), bone);
  }

  // The stages after such an output still run.
  dir.write("u.cfg", "BONE areas.na\r\nSQCFG areas.na\r\nSQACFG sqafix.cfg\r\n");
  RunResult run = run_talverin(dir, {"u.cfg"});
  EXPECT_EQ(run.out, "\nERROR!\nCould not open Squish config file\n\"areas.na\"!"
                         "\nIt is the bone file, which is read and never written." +
                         written("sqafix.cfg"));
  EXPECT_EQ(dir.read("areas.na"), bone);
}

TEST(HostileRun, MegabyteLinesAreReadWholeAndCutToWhatEachReaderTakes) {
  TempDir dir;
  const std::string description(1 << 20, 'x');
  const std::string tag(1 << 20, 'b');
  dir.write("t.cfg", kAllStages + "DESC 1\r\n");
  dir.write("areas.na", "BIG " + description + "\r\n" + tag + "\r\nSMALL\r\n");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out, written("squish.cfg") + written("sqafix.cfg") +
                         written("msgarea.ctl"));
  EXPECT_TRUE(same_bytes(dir.read("squish.cfg"),
                         "EchoArea BIG                    BIG                     -$\r\n"
                         "EchoArea SMALL                  SMALL                   -$\r\n"));
  // The SqaFix line has the 8,189 characters SqaFix reads, the Desc line
  // the 119 of the area compiler.
  EXPECT_TRUE(same_bytes(dir.read("sqafix.cfg"),
                         "EchoArea BIG                    A       \"" +
                             description.substr(0, 8189 - 42) +
                             "\"\r\nEchoArea SMALL                  A       \"\"\r\n"));
  std::string msgarea = dir.read("msgarea.ctl");
  EXPECT_NE(msgarea.find("\r\n         Desc    " + description.substr(0, 102) + "\r\n"),
            std::string::npos);
  EXPECT_EQ(msgarea.find("BBBB"), std::string::npos);
  EXPECT_NE(msgarea.find(" MsgArea SMALL\r\n"), std::string::npos);
  // The megabyte tag was read as the one tag of line 2.
  const std::string shown_tag = "\"" + tag.substr(0, 60) + "...\" (line 2)";
  EXPECT_NE(run.err.find("areas left out of the Squish and SqaFix files because their tag has "
                         "64 characters or more, more than Squish reads of a word: 1, first " +
                         shown_tag),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("areas left out of MsgArea.Ctl because their Tag or MsgArea line "
                         "would have 120 characters or more, which the area compiler reads "
                         "in pieces: 1, first " + shown_tag),
            std::string::npos)
      << run.err;
}

TEST(HostileRun, EveryByteValue) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\nSQSTR -$\r\n");
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  // A NUL hides bytes 1 to 9 up to the LF, which leaves that line no tag;
  // the CR drops; Ctrl-Z ends it all.
  dir.write("areas.na", all);
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out, written("squish.cfg"));
  const std::string second = "\x0b\x0c\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19";
  EXPECT_EQ(dir.read("squish.cfg"),
            "EchoArea " + second + std::string(9, ' ') + "\x0b\x0c\x0e\x0f\x16\x17\x18\x19" +
                std::string(16, ' ') + "-$\r\n");

  // The bytes after Ctrl-Z, as a line of their own: every 8-bit byte passes.
  std::string high = all.substr(0x1b);
  dir.write("areas.na", high);
  dir.write("squish.cfg", "");
  run = run_talverin(dir, {"t.cfg"});
  std::string tag = high.substr(0, 5);  // up to the space, 0x20
  EXPECT_EQ(dir.read("squish.cfg"),
            "EchoArea " + tag + std::string(18, ' ') + tag + std::string(19, ' ') +
                "-$\r\n");
}

TEST(HostileRun, OnlyCrAndCtrlZ) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\nSQSTR -$\r\n");
  dir.write("areas.na", "\r\r\r\r\x1A\r\r\x1A");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out, written("squish.cfg"));
  // Of two CRs the second stays: one area whose tag is two CRs.
  EXPECT_EQ(dir.read("squish.cfg"),
            "EchoArea \r\r" + std::string(21, ' ') + "\r\r" + std::string(22, ' ') +
                "-$\r\n");

  dir.write("areas.na", "\r\x1A\r\r\r");
  dir.write("squish.cfg", "");
  run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out, written("squish.cfg"));
  EXPECT_EQ(dir.read("squish.cfg"), "");
}

TEST(HostileRun, TenThousandCharacterSetting) {
  TempDir dir;
  const std::string origin(10000, 'o');
  const std::string path(10000, 'p');
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\nMSGCTL msgarea.ctl\r\n"
                     "SQSTR -$\r\nORIGIN " + origin + "\r\nSQPATH " + path + "\r\n");
  dir.write("areas.na", "GENERAL General chat\r\n");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out, written("squish.cfg") + written("msgarea.ctl"));
  EXPECT_EQ(dir.read("squish.cfg"),
            "EchoArea GENERAL                " + path + "\\GENERAL -$\r\n");
  std::string msgarea = dir.read("msgarea.ctl");
  EXPECT_NE(msgarea.find("\r\n         Origin  " + origin + "\r\n"), std::string::npos);
  EXPECT_NE(msgarea.find("\r\n         Path    " + path + "\\GENERAL\r\n"), std::string::npos);
}

}  // namespace
