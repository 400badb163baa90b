// End-to-end runs of the Husky stage: its lines byte for byte, never a tag
// twice, the same message bases as the Squish file and MsgArea.Ctl, and
// --update and --dry-run.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/husky/husky_cfg.h"
#include "console_text.h"
#include "run_tool.h"

namespace {

const std::string kAllWritten =
    written("squish.cfg") + written("msgarea.ctl") + written("areas.hpt");

// A fresh directory holding the fixture's settings and list.
void set_up(const TempDir& dir) {
  dir.write("talverin.cfg", read_fixture("husky/talverin.cfg"));
  dir.write("areas.na", read_fixture("husky/areas.na"));
}

TEST(HuskyRun, WritesTheListAsTheReaderReadsItAndNoTagTwice) {
  TempDir dir;
  set_up(dir);
  RunResult run = run_talverin(dir, {"talverin.cfg"});
  EXPECT_EQ(run.out, kAllWritten);
  EXPECT_EQ(run.status, 0);
  const std::string expected = read_fixture("husky/areas.hpt.expected");
  EXPECT_EQ(dir.read("areas.hpt"), expected);

  // A second plain run on the same list adds nothing to it.
  RunResult again = run_talverin(dir, {"talverin.cfg"});
  EXPECT_EQ(again.out, kAllWritten);
  EXPECT_EQ(dir.read("areas.hpt"), expected);
  EXPECT_NE(again.err.find("talverin: warning: areas that the Husky file or its includes "
                           "configure already, not written again since the reader refuses a "
                           "tag defined twice: 6, first \"FIDONEWS\" (line 3)\n"),
            std::string::npos)
      << again.err;
}

TEST(HuskyRun, EveryDescriptionReadsBackAsTheListHasItWhereTheFormatAllows) {
  TempDir dir;
  set_up(dir);
  ASSERT_EQ(run_talverin(dir, {"talverin.cfg"}).status, 0);
  // Blanks read as one space, a backtick and a quote that would end the
  // description as "'": the format has no way to keep them; all else is
  // the list's own text.
  const std::map<std::string, std::string> expected = {
      {"FIDONEWS", "[FidoNet] The \"official' FidoNet newsletter"},
      {"HN.GENERAL", "[HobbyNet] General chat # and more # news #"},
      {"HN.CODE", "Code talk: 'make' and friends"},
      {"SPOOK.TALES", "[SpookNet] Tales of the night"},
      {"NET.MAIL.TEST", ""},
      {"NET.MAIL.TEST2", "Quoted \"at the end'"},
  };
  std::map<std::string, std::string> read;
  std::istringstream lines(dir.read("areas.hpt"));
  for (std::string line; std::getline(lines, line);) {
    std::string description;
    EXPECT_TRUE(read_husky_description(line, description)) << line;
    read[line.substr(9, line.find(' ', 9) - 9)] = description;
  }
  EXPECT_EQ(read, expected);
}

TEST(HuskyRun, LeavesOutWhatTheFileAndItsIncludesConfigure) {
  TempDir dir;
  set_up(dir);
  // An areas file kept by hand, with a comment, a continued line, an
  // include and one that cannot be read.
  const std::string own =
      "# areas of the uplink\n"
      "EchoArea fidonews /var/spool/fido/msg/news -b Squish # the newsletter\n"
      "echoarea \\\n   HN.CODE /var/spool/fido/msg/code\n"
      "include local.hpt\n"
      "include missing.hpt";
  dir.write("areas.hpt", own);
  dir.write("local.hpt", "EchoArea \"SPOOK.TALES\" /var/spool/fido/msg/tales\r\n");
  RunResult run = run_talverin(dir, {"talverin.cfg"});
  EXPECT_EQ(run.status, 0);
  // The last line had no line end; the new lines do not run into it, and
  // end as the file's lines do, with LF.
  std::string expected = read_fixture("husky/areas.hpt.expected");
  std::string kept;
  std::istringstream lines(expected);
  for (std::string line; std::getline(lines, line);)
    if (line.find("FIDONEWS ") == std::string::npos && line.find("HN.CODE ") == std::string::npos &&
        line.find("SPOOK.TALES ") == std::string::npos)
      kept += line.substr(0, line.size() - (line.back() == '\r')) + "\n";
  EXPECT_EQ(dir.read("areas.hpt"), own + "\n" + kept);
  EXPECT_NE(run.err.find("talverin: warning: the Husky file includes \"missing.hpt\", which "
                         "could not be read (or names a variable): tags it configures may be "
                         "written again, and the reader refuses a tag defined twice\n"),
            std::string::npos)
      << run.err;
}

// Each EchoArea tag of a Squish or Husky file with its path, and each Tag
// of MsgArea.Ctl with its Path.
std::map<std::string, std::string> bases(const std::string& file, bool control_file) {
  std::map<std::string, std::string> found;
  std::istringstream lines(file);
  std::string tag;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string keyword, first, second;
    words >> keyword >> first >> second;
    if (!control_file && keyword == "EchoArea") found[first] = second;
    if (control_file && keyword == "Tag") tag = first;
    if (control_file && keyword == "Path") found[tag] = first;
  }
  return found;
}

TEST(HuskyRun, UpdateGivesEveryFileTheSameBaseAndDryRunShowsIt) {
  TempDir dir;
  set_up(dir);
  ASSERT_EQ(run_talverin(dir, {"talverin.cfg"}).status, 0);
  // Next week two areas whose short names clash with each other, and one
  // with a base already in use.
  std::string week =
      read_fixture("husky/areas.na") + "A.BC First\r\nAB.C Second\r\nNTMLTST A third\r\n";
  dir.write("areas.na", week);
  std::string before = dir.read("areas.hpt");

  RunResult dry = run_talverin(dir, {"--dry-run", "--update", "talverin.cfg"});
  EXPECT_EQ(dry.status, 0);
  const std::string new_lines =
      "EchoArea A.BC /var/spool/fido/msg/ABC -b Squish -g F -d \"First\" -a 2:5020/9999 "
      "2:5020/52\r\n"
      "EchoArea AB.C /var/spool/fido/msg/ABC~1 -b Squish -g F -d \"Second\" -a 2:5020/9999 "
      "2:5020/52\r\n"
      "EchoArea NTMLTST /var/spool/fido/msg/NTMLTS~1 -b Squish -g F -d \"A third\" -a "
      "2:5020/9999 2:5020/52\r\n";
  EXPECT_NE(dry.out.find(dry_run_text("\n areas.hpt: 3 areas would be appended (dry run):\n") +
                         new_lines),
            std::string::npos)
      << dry.out;
  EXPECT_EQ(dir.read("areas.hpt"), before);

  RunResult update = run_talverin(dir, {"--update", "talverin.cfg"});
  EXPECT_EQ(update.status, 0);
  EXPECT_EQ(dir.read("areas.hpt"), before + new_lines);
  EXPECT_NE(update.err.find("talverin: 3 new areas: A.BC, AB.C, NTMLTST\n"),
            std::string::npos)
      << update.err;
  // Area by area, the three files name one message base.
  auto husky = bases(dir.read("areas.hpt"), false);
  auto squish = bases(dir.read("squish.cfg"), false);
  auto control = bases(dir.read("msgarea.ctl"), true);
  for (const auto& [tag, base] : husky) {
    EXPECT_EQ(squish[tag], base) << tag;
    EXPECT_EQ(control[tag], base) << tag;
  }
  EXPECT_EQ(husky.size(), 9u);
  // The numbering goes on after the first week's eight areas.
  EXPECT_NE(dir.read("msgarea.ctl").find(" MsgArea 11\r\n"), std::string::npos);
}

TEST(HuskyRun, AnHptstrThatJoinsEachLineToTheNextKeepsTheFileAsItWas) {
  const std::string settings =
      "BONE areas.na\r\nSQCFG squish.cfg\r\nHPTCFG areas.hpt\r\nSQPATH /msg/\r\n";
  const std::string old = "EchoArea OLD /msg/OLD -b Squish\r\n";
  const std::string why =
      "\nHPTSTR \"-a 2:5020/1 \\\" ends in a blank and \"\\\", which makes the Husky reader "
      "join each line to the next and crash on the last: the file is not written until it ends "
      "otherwise.";
  for (const char* mode : {"", "--dry-run"}) {
    for (const char* hptstr : {"-a 2:5020/1 \\", "-a 2:5020/1\t\\"}) {
      TempDir dir;
      dir.write("t.cfg", settings + "HPTSTR " + hptstr + "\r\n");
      dir.write("areas.na", "NEW New\r\n");
      dir.write("areas.hpt", old);
      std::vector<std::string> args{"t.cfg"};
      if (*mode) args.insert(args.begin(), mode);
      RunResult run = run_talverin(dir, args);
      std::string name = std::string(mode) + " " + hptstr;
      std::string reason = why;
      if (hptstr[11] == '\t') reason.replace(reason.find(" \\\""), 3, "\\x09\\\"");
      std::string said = cannot_open("Husky config file", "areas.hpt") + reason;
      EXPECT_NE(run.out.find(*mode ? dry_run_text(said) : said),
                std::string::npos)
          << name << run.out;
      EXPECT_EQ(run.status, 1) << name;
      EXPECT_EQ(dir.read("areas.hpt"), old) << name;
      // The other files are written as ever.
      EXPECT_EQ(dir.exists("squish.cfg"), !*mode) << name;
    }
  }
}

}  // namespace
