// End-to-end runs of a sysop in several networks: one settings file and one
// list for each, all naming the same five files, in one run. Each file is
// written once, with every list's new areas in the order the settings files
// were given, each entry with its own network's settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console_text.h"
#include "networks.h"
#include "run_tool.h"

namespace {

using Names = std::vector<std::string>;

// The lines of a file that begin with `start`.
std::string lines_with(const std::string& text, const std::string& start) {
  std::string found;
  for (std::size_t at = 0; at < text.size();) {
    // One past the line break, so the lines found keep their line ends and the next round starts
    // at the following line.
    std::size_t end = text.find('\n', at) + 1;
    // The match is at the very start of the line and leading spaces count, which is why callers
    // pass " MsgArea " with its indent.
    if (text.compare(at, start.size(), start) == 0) found += text.substr(at, end - at);
    at = end;
  }
  return found;
}

TEST(Networks, OneRunWritesEachFileOnceWithEveryListInOrder) {
  TempDir plain;
  write_networks(plain);
  RunResult run = run_talverin(plain, kAll);
  EXPECT_EQ(run.out, written_all());
  EXPECT_EQ(run.status, 0);
  // Each network's own base directory and group; the tag both FidoNet and
  // fsxNet list is written by each file that takes a tag twice, as within
  // one list, and told.
  EXPECT_EQ(plain.read("squish.cfg"),
            "EchoArea FIDONEWS               /msg/fido/FIDONEWS      \r\n"
            "EchoArea SYSOP                  /msg/fido/SYSOP         \r\n"
            "EchoArea FSX_GEN                /msg/fsx/FSX_GEN        \r\n"
            "EchoArea SYSOP                  /msg/fsx/SYSOP          \r\n"
            "EchoArea TQW_ADS                /msg/tqw/TQW_ADS        \r\n");
  EXPECT_EQ(plain.read("sqafix.cfg"),
            "EchoArea FIDONEWS               F       \"FidoNews\"\r\n"
            "EchoArea SYSOP                  F       \"Sysops only\"\r\n"
            "EchoArea FSX_GEN                X       \"General\"\r\n"
            "EchoArea SYSOP                  X       \"fsxNet sysops\"\r\n"
            "EchoArea TQW_ADS                T       \"BBS Adverts\"\r\n");
  // A later list numbers on, from its own NUM1 at the earliest.
  EXPECT_EQ(lines_with(plain.read("msgarea.ctl"), " MsgArea "),
            " MsgArea 1\r\n MsgArea 2\r\n MsgArea 100\r\n MsgArea 101\r\n MsgArea 102\r\n");
  EXPECT_EQ(lines_with(plain.read("msgarea.ctl"), "         Origin"),
            "         Origin  . . fido BBS\r\n         Origin  . . fido BBS\r\n"
            "         Origin  . . fsx BBS\r\n         Origin  . . fsx BBS\r\n"
            "         Origin  . . tqw BBS\r\n");
  // The Husky and Maximus files never take a tag twice.
  EXPECT_EQ(plain.read("areas.hpt"),
            "EchoArea FIDONEWS /msg/fido/FIDONEWS -b Squish -g F -d \"FidoNews\" -a fido\r\n"
            "EchoArea SYSOP /msg/fido/SYSOP -b Squish -g F -d \"Sysops only\" -a fido\r\n"
            "EchoArea FSX_GEN /msg/fsx/FSX_GEN -b Squish -g X -d \"General\" -a fsx\r\n"
            "EchoArea TQW_ADS /msg/tqw/TQW_ADS -b Squish -g T -d \"BBS Adverts\" -a tqw\r\n");
  EXPECT_EQ(lines_with(plain.read("areas.toml"), "name = "),
            "name = \"1\"\r\nname = \"2\"\r\nname = \"100\"\r\nname = \"101\"\r\n");
  EXPECT_NE(run.err.find("tags that repeat an earlier tag of the bone file, compared without "
                         "case as Squish and SqaFix compare them: 1, first \"SYSOP\" (fsx.na line "
                         "3) repeats \"SYSOP\" (fido.na line 3)\n"),
            std::string::npos)
      << run.err;

  // The weekly update: each file once, the shared tag set up from the first
  // list only, and said so; a dry run shows the same.
  TempDir update;
  write_networks(update);
  RunResult dry = run_talverin(update, with({"--dry-run", "--update"}));
  EXPECT_EQ(dry.status, 0);
  EXPECT_TRUE(update.list() == (Names{"fido.cfg", "fido.na", "fsx.cfg", "fsx.na", "tqw.cfg",
                                      "tqw.na"}));
  RunResult first = run_talverin(update, with({"--update"}));
  EXPECT_EQ(first.out, written_all());
  const std::string shared =
      "talverin: warning: \"SYSOP\" of fsx.na line 3 is also in fido.na line 3: set up from "
      "fido.na only\n";
  EXPECT_NE(first.err.find("talverin: fido.na: 2 new areas: FIDONEWS, SYSOP\n"
                           "talverin: fsx.na: 1 new area: FSX_GEN\n"
                           "talverin: tqw.na: 1 new area: TQW_ADS\n"),
            std::string::npos)
      << first.err;
  EXPECT_NE(first.err.find(shared), std::string::npos) << first.err;
  EXPECT_NE(dry.err.find(shared), std::string::npos) << dry.err;
  for (const std::string& name : kOutputs)
    EXPECT_NE(dry.out.find(dry_run_text("\n " + name + ": 4 areas would be appended (dry run):\n")),
              std::string::npos)
        << name;
  std::string squish = update.read("squish.cfg");
  EXPECT_EQ(squish,
            "EchoArea FIDONEWS               /msg/fido/FIDONEWS      \r\n"
            "EchoArea SYSOP                  /msg/fido/SYSOP         \r\n"
            "EchoArea FSX_GEN                /msg/fsx/FSX_GEN        \r\n"
            "EchoArea TQW_ADS                /msg/tqw/TQW_ADS        \r\n");
  // An update numbers each list within its block: tqwNet's NUM1 50 comes
  // before fsxNet's 100.
  EXPECT_EQ(lines_with(update.read("msgarea.ctl"), " MsgArea "),
            " MsgArea 1\r\n MsgArea 2\r\n MsgArea 100\r\n MsgArea 50\r\n");

  // Again: nothing new, nothing that no list lists any longer, nothing
  // changed.
  std::vector<std::string> before = contents(update);
  RunResult again = run_talverin(update, with({"--update"}));
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(contents(update), before);
  EXPECT_EQ(again.out, "\n squish.cfg: nothing new, left as it was.\n\n sqafix.cfg: nothing new, "
                       "left as it was.\n\n msgarea.ctl: nothing new, left as it was.\n\n "
                       "areas.hpt: nothing new, left as it was.\n\n areas.toml: nothing new, left "
                       "as it was.\n");
  EXPECT_EQ(again.err.find("new area"), std::string::npos) << again.err;
  EXPECT_EQ(again.err.find("longer"), std::string::npos) << again.err;

  // A new area in the middle list goes on from the numbers of its block.
  update.write("fsx.na", "% fsxNet\nFSX_GEN\t- General\nSYSOP fsxNet sysops\nFSX_NEW New\n");
  RunResult week = run_talverin(update, with({"--update"}));
  EXPECT_NE(week.err.find("talverin: fsx.na: 1 new area: FSX_NEW\n"),
            std::string::npos)
      << week.err;
  EXPECT_EQ(update.read("squish.cfg"),
            squish + "EchoArea FSX_NEW                /msg/fsx/FSX_NEW        \r\n");
  EXPECT_EQ(lines_with(update.read("msgarea.ctl"), " MsgArea "),
            " MsgArea 1\r\n MsgArea 2\r\n MsgArea 100\r\n MsgArea 50\r\n MsgArea 101\r\n");
  EXPECT_EQ(lines_with(update.read("areas.toml"), "name = "),
            "name = \"1\"\r\nname = \"2\"\r\nname = \"100\"\r\nname = \"50\"\r\n"
            "name = \"101\"\r\n");
}

struct RefusedCase {
  const char* name;
  // Empty means that no settings text is written and a directory takes the file's place.
  std::string fsx;  // the second settings file
  std::string out;
};

TEST(Networks, ASettingsFileThatFailsOrNamesOtherFilesStopsTheRunBeforeAnyFile) {
  const std::string fsx = network("fsx.na", "fsx", "X", 100);
  std::string other_file = fsx;
  other_file.replace(other_file.find("SQACFG sqafix.cfg"), 17, "SQACFG fsx-sqafix.cfg");
  std::string other_stage = fsx;
  other_stage.replace(other_stage.find("SQACFG sqafix.cfg"), 17, "SQACFG squish.cfg");
  std::string no_file = fsx;
  no_file.erase(no_file.find("HPTCFG areas.hpt\r\n"), 18);
  const RefusedCase cases[] = {
      {"unreadable", "", "\nERROR!\nCould not open config file\n\"fsx.cfg\" for reading!"},
      {"another SqaFix file", other_file,
       "talverin: \"fsx.cfg\" names SQACFG \"fsx-sqafix.cfg\" where \"fido.cfg\" names SQACFG "
       "\"sqafix.cfg\": the settings files of one run name the same files\n"},
      {"the Squish file as SqaFix file", other_stage,
       "talverin: \"fsx.cfg\" names SQACFG \"squish.cfg\" where \"fido.cfg\" names SQACFG "
       "\"sqafix.cfg\": the settings files of one run name the same files\n"},
      {"no Husky file", no_file,
       "talverin: \"fsx.cfg\" names no HPTCFG where \"fido.cfg\" names HPTCFG \"areas.hpt\": the "
       "settings files of one run name the same files\n"},
  };
  for (const RefusedCase& c : cases) {
    for (const char* mode : {"", "--update", "--dry-run"}) {
      TempDir dir;
      write_networks(dir);
      if (c.fsx.empty()) {
        std::filesystem::remove(dir.path() / "fsx.cfg");
        std::filesystem::create_directory(dir.path() / "fsx.cfg");
      } else {
        dir.write("fsx.cfg", c.fsx);
      }
      dir.write("squish.cfg", "; Squish areas\r\n");
      Names before = dir.list();
      std::vector<std::string> args = *mode ? with({mode}) : kAll;
      RunResult run = run_talverin(dir, args);
      std::string name = std::string(c.name) + " " + mode;
      // An update's output ends with a line end.
      std::string said = std::string(mode) == "--update" ? line_ended(c.out) : c.out;
      EXPECT_EQ(run.out, std::string(mode) == "--dry-run" ? dry_run_text(said) : said) << name;
      EXPECT_EQ(run.status, 1) << name;
      EXPECT_EQ(dir.list(), before) << name;
      EXPECT_EQ(dir.read("squish.cfg"), "; Squish areas\r\n") << name;
    }
  }
}

TEST(Networks, ChosenAreasComeFromEveryListAndAPatternNoListMatchesFails) {
  TempDir dir;
  write_networks(dir);
  // The two --area options add up. SYSOP matches in two lists but is set up from fido.na alone, as
  // in any update here; FIDONEWS and FSX_GEN match neither pattern and stay out.
  RunResult run = run_talverin(dir, with({"--update", "--area", "SYSOP", "--area", "TQW_*"}));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(lines_with(dir.read("sqafix.cfg"), "EchoArea"),
            "EchoArea SYSOP                  F       \"Sysops only\"\r\n"
            "EchoArea TQW_ADS                T       \"BBS Adverts\"\r\n");
  // No tag begins with AGN_, so the run fails and names the three lists in the order given.
  RunResult none = run_talverin(dir, with({"--area", "AGN_*"}));
  EXPECT_EQ(none.out,
            "talverin: no area of \"fido.na\", \"fsx.na\" or \"tqw.na\" matches \"AGN_*\"\n");
  EXPECT_EQ(none.status, 1);
}

// The numbered areas of a MsgArea.Ctl or Maximus areas file in file order,
// "TAG number" each: MsgArea.Ctl names a block by " MsgArea N" and gives
// its tag in the block's Tag line; a Maximus table gives name, then tag.
std::string numbers_of(const std::string& text) {
  std::string numbers;
  std::string number;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    std::string line = text.substr(at, end - at);
    at = end + 2;
    // The value of a line that begins with `start`, less `end` bytes.
    auto value_after = [&line](const std::string& start, std::size_t end = 0) {
      if (line.compare(0, start.size(), start) != 0) return std::string();
      return line.substr(start.size(), line.size() - start.size() - end);
    };
    std::string given = value_after(" MsgArea ") + value_after("name = \"", 1);
    if (!given.empty()) number = given;
    std::string tag = value_after("         Tag     ") + value_after("tag = \"", 1);
    if (!tag.empty()) numbers += tag + " " + number + "\n";
  }
  return numbers;
}

struct BlockWeek {
  const char* name;
  int num1[3];  // of FidoNet, fsxNet and tqwNet, in this order of the run
  const char* first_week[3];  // each list's tags, one a line
  const char* next_week[3];   // the tags each list adds a week later
  std::string numbers;        // of every area after the second week
  std::string full;           // the full block's warning, if any
};

TEST(Networks, AnUpdateNumbersEachListWithinItsBlockInMsgAreaCtlAndMaximusAlike) {
  const BlockWeek weeks[] = {
      {"new areas in each list", {1, 10, 20}, {"A1\nA2\n", "B1\n", "C1\n"},
       {"A3\n", "B2\n", "C2\n"}, "A1 1\nA2 2\nB1 10\nC1 20\nA3 3\nB2 11\nC2 21\n", ""},
      {"new areas in the middle list", {1, 10, 20}, {"A1\n", "B1\nB2\n", "C1\n"},
       {"", "B3\nB4\n", ""}, "A1 1\nB1 10\nB2 11\nC1 20\nB3 12\nB4 13\n", ""},
      {"a full block", {1, 3, 20}, {"A1\nA2\n", "B1\n", "C1\n"}, {"A3\nA4\n", "", "C2\n"},
       "A1 1\nA2 2\nB1 3\nC1 20\nA3 21\nA4 22\nC2 23\n",
       "talverin: warning: fido.na: its block 1 to 2 is full; 2 new areas numbered from 21\n"},
      {"two lists with one NUM1", {1, 1, 20}, {"A1\n", "B1\n", "C1\n"}, {"A2\n", "B2\n", ""},
       "A1 1\nB1 2\nC1 20\nA2 3\nB2 4\n", ""},
      {"a block with no area yet", {1, 10, 20}, {"A1\n", "", "C1\n"}, {"", "B1\n", "C2\n"},
       "A1 1\nC1 20\nB1 10\nC2 21\n", ""},
      {"blocks in another order than the lists", {20, 1, 10}, {"A1\n", "B1\n", "C1\n"},
       {"A2\n", "B2\n", "C2\n"}, "A1 20\nB1 1\nC1 10\nA2 21\nB2 2\nC2 11\n", ""},
  };
  const char* nets[] = {"fido", "fsx", "tqw"};
  // Each file that numbers areas alone, and both: every one the same numbers.
  const std::vector<std::vector<std::string>> outputs = {
      {"MSGCTL msgarea.ctl", "MAXAREAS areas.toml"},
      {"MSGCTL msgarea.ctl"},
      {"MAXAREAS areas.toml"}};
  for (const BlockWeek& week : weeks) {
    for (const std::vector<std::string>& files : outputs) {
      TempDir dir;
      auto write_lists = [&](bool next) {
        for (int net = 0; net < 3; ++net) {
          std::string tags = week.first_week[net];
          if (next) tags += week.next_week[net];
          std::string list = "; " + std::string(nets[net]) + " areas\r\n";
          for (std::size_t at = 0; at < tags.size();) {
            std::size_t end = tags.find('\n', at);
            list += tags.substr(at, end - at) + " An area\r\n";
            at = end + 1;
          }
          dir.write(std::string(nets[net]) + ".na", list);
        }
      };
      for (int net = 0; net < 3; ++net) {
        std::string settings = "BONE " + std::string(nets[net]) + ".na\r\n";
        for (const std::string& file : files) settings += file + "\r\n";
        settings += "SQPATH /msg/" + std::string(nets[net]) + "/\r\nMANS NUMBER\r\nNUM1 " +
                    std::to_string(week.num1[net]) + "\r\nDESC 1\r\n";
        dir.write(std::string(nets[net]) + ".cfg", settings);
      }
      std::string name = std::string(week.name) + ", " + files.back();
      write_lists(false);
      ASSERT_EQ(run_talverin(dir, with({"--update"})).status, 0) << name;
      write_lists(true);
      RunResult shown = run_talverin(dir, with({"--dry-run", "--update"}));
      RunResult run = run_talverin(dir, with({"--update"}));
      EXPECT_EQ(run.status, 0) << name;
      for (const std::string& file : files) {
        std::string path = file.substr(file.find(' ') + 1);
        EXPECT_EQ(numbers_of(dir.read(path)), week.numbers) << name << ": " << path;
      }
      for (const RunResult* result : {&shown, &run}) {
        if (week.full.empty())
          EXPECT_EQ(result->err.find("is full"), std::string::npos) << name << result->err;
        else
          EXPECT_NE(result->err.find(week.full), std::string::npos) << name << result->err;
      }
    }
  }
}

// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

std::size_t times_in(const std::string& text, const std::string& part) {
  std::size_t times = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++times;
  return times;
}

struct SettingsCheckCase {
  const char* name;
  std::string fido, fsx, tqw;  // each settings file
  std::vector<std::string> told;  // each line once
  // What an update that stops at them says instead; empty: it goes on,
  // with the same warnings.
  std::vector<std::string> stops = {};
};

TEST(Networks, EverySettingsFileIsCheckedAndAWarningIsSaidOnceWithItsFiles) {
  const std::string fido = network("fido.na", "fido", "F", 1);
  const std::string fsx = network("fsx.na", "fsx", "X", 100);
  const std::string tqw = network("tqw.na", "tqw", "T", 50);
  const std::string warning = "talverin: warning: ";
  const std::string error = "talverin: error: ";
  const std::string no_group = "GROUP \"\" is not a single letter A to Z, which SqaFix rejects\n";
  const std::string email = "DEFSTYLE \"Squish Email\" names the Email style, which the BBS "
                            "refuses to start with on more than one area: the Maximus tables are "
                            "written without it\n";
  const SettingsCheckCase cases[] = {
      {"no GROUP in the second file", fido, replaced(fsx, "GROUP X\r\n", ""), tqw,
       {warning + "fsx.cfg: " + no_group}, {error + "fsx.cfg: " + no_group}},
      {"a mistyped GROUP in the second file", fido, replaced(fsx, "GROUP X", "GRUOP X"), tqw,
       {warning + "fsx.cfg line 8: \"GRUOP\" is not a keyword; the line sets nothing\n",
        warning + "fsx.cfg: " + no_group},
       {error + "fsx.cfg line 8: \"GRUOP\" is not a keyword; the line sets nothing (did you "
                "mean GROUP?)\n",
        error + "fsx.cfg: " + no_group}},
      {"a MAXDIV no division has, in the third file", fido, fsx, tqw + "MAXDIV tqwnet\r\n",
       {warning + "tqw.cfg: MAXDIV \"tqwnet\" is the key of no [[division]] of the Maximus "
                  "areas file: the BBS leaves the new areas out, and its editor moves them to "
                  "the top level\n"},
       {error + "tqw.cfg line 16: MAXDIV \"tqwnet\" is the key of no [[division]] of the "
                "Maximus areas file: the BBS leaves the new areas out, and its editor moves them "
                "to the top level\n"}},
      {"one ORIGIN fault in two files", fido, replaced(fsx, ". . fsx BBS", "My BBS"),
       replaced(tqw, ". . tqw BBS", "My BBS"),
       {warning + "fsx.cfg, tqw.cfg: ORIGIN \"My BBS\" does not begin with two addresses, each "
                  "\".\" or a network address: the area compiler warns about every block and "
                  "drops the origin; write it as \". . My BBS\"\n"},
       {error + "fsx.cfg line 14, tqw.cfg line 14: ORIGIN \"My BBS\" does not begin with two "
                "addresses, each \".\" or a network address: the area compiler warns about "
                "every block and drops the origin; write it as \". . My BBS\"\n"}},
      {"one DEFSTYLE in every file", replaced(fido, "Squish Echo", "Squish Email"),
       replaced(fsx, "Squish Echo", "Squish Email"), replaced(tqw, "Squish Echo", "Squish Email"),
       {warning + "fido.cfg, fsx.cfg, tqw.cfg: " + email}},
      {"MANS meant as NUMBER in the third file", fido, fsx,
       replaced(tqw, "MANS NUMBER", "MANS NUMBERS"),
       {warning + "tqw.cfg: MANS \"NUMBERS\" names every message area by its tag; only "
                  "\"NUMBER\" numbers them\n"}},
      {"a Husky trap in the first file", replaced(fido, "-a fido", "-a `id`"), fsx, tqw,
       {warning + "fido.cfg: HPTSTR \"-a `id`\" holds a backtick, which the Husky reader runs "
                  "as a shell command\n"},
       {error + "fido.cfg line 15: HPTSTR \"-a `id`\" holds a backtick, which the Husky reader "
                "runs as a shell command\n"}},
  };
  for (const SettingsCheckCase& c : cases) {
    for (const char* mode : {"", "--update", "--dry-run"}) {
      TempDir dir;
      write_networks(dir);
      dir.write("fido.cfg", c.fido);
      dir.write("fsx.cfg", c.fsx);
      dir.write("tqw.cfg", c.tqw);
      std::vector<std::string> args = *mode ? with({mode}) : kAll;
      std::vector<std::string> before = contents(dir);
      RunResult run = run_talverin(dir, args);
      std::string name = std::string(c.name) + " " + mode;
      if (std::string(mode) == "--update" && !c.stops.empty()) {
        // Each line once, then that no file changed: and none did.
        std::string said;
        for (const std::string& line : c.stops) said += line;
        EXPECT_EQ(run.err, said + kNothingChanged) << name;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(contents(dir), before) << name;
        continue;
      }
      for (const std::string& line : c.told)
        EXPECT_EQ(times_in(run.err, line), 1u) << name << "\n" << run.err;
      // Settings warnings change neither the exit status nor the console.
      EXPECT_EQ(run.status, 0) << name;
      if (!*mode) {
        EXPECT_EQ(run.out, written_all()) << name;
      }
    }
  }
}

// The time stamps of the files, to tell that a run left them alone.
std::vector<std::filesystem::file_time_type> stamps(const TempDir& dir) {
  std::vector<std::filesystem::file_time_type> times;
  for (const std::string& name : kOutputs)
    times.push_back(std::filesystem::last_write_time(dir.path() / name));
  return times;
}

std::string left_as_they_were() {
  std::string out;
  for (const std::string& name : kOutputs) out += "\n " + name + ": nothing new, left as it was.\n";
  return out;
}

TEST(WeeklyReport, NamesEveryChangeOnceAndSaysNothingUnderQuietWhenNothingChanged) {
  TempDir dir;
  write_networks(dir);
  ASSERT_EQ(run_talverin(dir, with({"--update"})).status, 0);
  // A week later: FidoNet has two new areas and a new description, fsxNet
  // one new area and one that the Husky reader cannot take, tqwNet none
  // left. The sysop keeps a local area in Squish, and SqaFix offers an
  // fsxNet area the list dropped long ago.
  dir.write("fido.na", "; FidoNet backbone\r\nFIDONEWS The weekly news\r\nSYSOP Sysops only\r\n"
                       "ANTENNAS Antennas\r\nRETRO Retro computing\r\n");
  dir.write("fsx.na", "% fsxNet\nFSX_GEN\t- General\nFSX_AI\t- AI\nBAD[TAG]\t- Bad\n");
  dir.write("tqw.na", "; nothing this week\n");
  dir.write("squish.cfg", dir.read("squish.cfg") + "EchoArea LOCAL  /local/LOCAL\r\n");
  dir.write("sqafix.cfg", dir.read("sqafix.cfg") + "EchoArea FSX_OLD X \"Old\"\r\n");
  // Each group of areas names its files once, each line wrapped to fit a
  // mail reader.
  const std::string persisting =
      "talverin: 2 areas that no list lists any longer; nothing is removed: TQW_ADS;\n"
      "            in sqafix.cfg only: FSX_OLD\n"
      "talverin: 1 description differs from the list: FIDONEWS \"FidoNews\" -> \"The\n"
      "            weekly news\" (sqafix.cfg, msgarea.ctl, areas.hpt, areas.toml)\n";
  const std::string report =
      "talverin: fido.na: 2 new areas: ANTENNAS, RETRO\n"
      "talverin: fsx.na: 1 new area: FSX_AI\n"
      "talverin: fsx.na: 1 new area not in areas.hpt, whose reader cannot take it:\n"
      "            BAD[TAG]\n" +
      persisting;
  RunResult week = run_talverin(dir, with({"--update"}));
  EXPECT_EQ(week.out, written_all());
  EXPECT_EQ(week.status, 0);
  EXPECT_EQ(week.err.substr(0, report.size()), report) << week.err;
  EXPECT_EQ(week.err.find("LOCAL"), std::string::npos) << week.err;
  EXPECT_EQ(lines_with(dir.read("squish.cfg"), "EchoArea ANTENNAS"),
            "EchoArea ANTENNAS               /msg/fido/ANTENNAS      \r\n");

  // The next run finds nothing new: under --quiet nothing at all, and every
  // file as it was, its time stamp too; without it, the files left as they
  // were, and what is still true.
  std::vector<std::string> before = contents(dir);
  auto times = stamps(dir);
  RunResult quiet = run_talverin(dir, with({"--update", "--quiet"}));
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(contents(dir), before);
  EXPECT_TRUE(stamps(dir) == times);
  RunResult again = run_talverin(dir, with({"-u"}));
  EXPECT_EQ(again.out, left_as_they_were());
  EXPECT_EQ(again.err.substr(0, persisting.size()), persisting) << again.err;
  EXPECT_TRUE(stamps(dir) == times);

  // fsxNet's pack comes on another day: run alone, it names none of the
  // other networks' areas.
  RunResult alone = run_talverin(dir, {"--update", "fsx.cfg"});
  EXPECT_EQ(unwrapped(alone.err).substr(0, unwrapped(alone.err).find('\n') + 1),
            "talverin: 1 area that no list lists any longer; nothing is removed: in sqafix.cfg "
            "only: FSX_OLD\n")
      << alone.err;

  // A week with a change under --quiet says all but the success lines.
  dir.write("tqw.na", "TQW_NEW\t- New\n");
  RunResult changed = run_talverin(dir, with({"-u", "-q"}));
  EXPECT_EQ(changed.out, "");
  EXPECT_EQ(changed.err.substr(0, changed.err.find('\n') + 1),
            "talverin: tqw.na: 1 new area: TQW_NEW\n")
      << changed.err;
  EXPECT_NE(changed.err.find(persisting), std::string::npos) << changed.err;
  EXPECT_EQ(changed.status, 0);

  // And a run that fails says what it says without --quiet.
  dir.write("tqw.na", "TQW_NEW\t- New\nTQW_TWO\t- Two\n");
  std::filesystem::remove(dir.path() / "areas.toml");
  std::filesystem::create_directory(dir.path() / "areas.toml");
  RunResult failed = run_talverin(dir, with({"-u", "-q"}));
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("Could not open Maximus areas file\n\"areas.toml\"!\nIt is a "
                            "directory."),
            std::string::npos)
      << failed.out;
  EXPECT_NE(failed.err.find("talverin: no file was changed: areas.toml failed"),
            std::string::npos)
      << failed.err;
}

TEST(SkipLines, LeaveTheirListsAreasOutOfEveryRun) {
  TempDir dir;
  write_networks(dir);
  // FidoNet's list: SYSOP and the games are left out, and so is LINUX,
  // which the sysop unlinked and keeps in the Squish file by hand.
  dir.write("fido.cfg", network("fido.na", "fido", "F", 1) +
                            "SKIP SYSOP\r\nSKIP games.*\r\nSKIP LINUX\r\n");
  dir.write("fido.na", "FIDONEWS FidoNews\r\nSYSOP Sysops only\r\nGAMES.DOOM Doom\r\n"
                       "GAMES.ROGUE Rogue\r\nLINUX Penguins\r\n");
  dir.write("squish.cfg", "EchoArea LINUX /msg/fido/LINUX\r\n");
  for (const char* mode : {"", "--update"}) {
    std::vector<std::string> args = *mode ? with({mode}) : kAll;
    TempDir run_dir;
    for (const std::string& name : dir.list()) run_dir.write(name, dir.read(name));
    RunResult run = run_talverin(run_dir, args);
    EXPECT_EQ(run.status, 0) << mode << run.out;
    // fsxNet's own SYSOP is set up, from its own list.
    EXPECT_EQ(lines_with(run_dir.read("sqafix.cfg"), "EchoArea"),
              "EchoArea FIDONEWS               F       \"FidoNews\"\r\n"
              "EchoArea FSX_GEN                X       \"General\"\r\n"
              "EchoArea SYSOP                  X       \"fsxNet sysops\"\r\n"
              "EchoArea TQW_ADS                T       \"BBS Adverts\"\r\n")
        << mode;
    EXPECT_EQ(run.err.find("SKIP"), std::string::npos) << mode << run.err;
    // Nothing left out is new, and LINUX is not told as no longer listed.
    if (*mode) {
      EXPECT_NE(run.err.find("talverin: fido.na: 1 new area: FIDONEWS\n"
                             "talverin: fsx.na: 2 new areas: FSX_GEN, SYSOP\n"
                             "talverin: tqw.na: 1 new area: TQW_ADS\n"),
                std::string::npos)
          << run.err;
      EXPECT_EQ(run.err.find("no list lists"), std::string::npos) << run.err;
    }
  }
}

struct UnmatchedSkipCase {
  const char* name;
  std::string skip;       // the SKIP lines of fido.cfg, its lines 16 on
  std::string warnings;   // what a plain run warns, of three networks
  std::string errors;     // what an update says before it stops, of one or three
};

TEST(SkipLines, ThatMatchNoAreaAreWarnedOfAndStopAnUpdate) {
  const std::string warning = "talverin: warning: fido.cfg: ";
  const std::string error = "talverin: error: fido.cfg line ";
  const std::string can_go = "; a line for an area the list has dropped can go\n";
  const UnmatchedSkipCase cases[] = {
      {"a typo near a listed tag", "SKIP SYSOP\r\nSKIP GAMES.DOMM\r\n",
       warning + "SKIP \"GAMES.DOMM\" matches no area of fido.na\n",
       error + "17: SKIP \"GAMES.DOMM\" matches no area of fido.na (did you mean \"GAMES.DOOM\"?)" +
           can_go},
      {"an area the list dropped, and a pattern", "SKIP OLDAREA\r\nSKIP R50.*\r\n",
       warning + "SKIP \"OLDAREA\" matches no area of fido.na\n" + warning +
           "SKIP \"R50.*\" matches no area of fido.na\n",
       error + "16: SKIP \"OLDAREA\" matches no area of fido.na" + can_go + error +
           "17: SKIP \"R50.*\" matches no area of fido.na" + can_go},
  };
  for (const UnmatchedSkipCase& c : cases) {
    for (bool three : {false, true}) {
      TempDir dir;
      write_networks(dir);
      dir.write("fido.cfg", network("fido.na", "fido", "F", 1) + c.skip);
      dir.write("fido.na", "FIDONEWS FidoNews\r\nSYSOP Sysops only\r\nGAMES.DOOM Doom\r\n");
      std::vector<std::string> configs =
          three ? kAll : std::vector<std::string>{"fido.cfg"};
      std::string name = std::string(c.name) + (three ? ", three networks" : ", one");
      std::vector<std::string> before = contents(dir);
      std::vector<std::string> args = configs;
      args.insert(args.begin(), "--update");
      RunResult update = run_talverin(dir, args);
      EXPECT_EQ(update.err, c.errors + kNothingChanged) << name;
      EXPECT_EQ(update.out, "") << name;
      EXPECT_EQ(update.status, 1) << name;
      EXPECT_EQ(contents(dir), before) << name;
      // A plain run warns, and writes the areas.
      RunResult plain = run_talverin(dir, configs);
      std::string warned = c.warnings;
      if (!three)
        for (std::size_t at; (at = warned.find("fido.cfg: ")) != std::string::npos;)
          warned.erase(at, 10);
      EXPECT_NE(plain.err.find(warned), std::string::npos) << name << plain.err;
      EXPECT_EQ(plain.status, 0) << name;
      EXPECT_NE(dir.read("squish.cfg").find("FIDONEWS"), std::string::npos) << name;
    }
  }
}

}  // namespace
