// End-to-end runs of the Maximus 4 stage: its tables byte for byte after
// the file the editor wrote, never a tag or name twice, the same message
// bases as the Squish file, numbering, divisions, --update and --dry-run.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "run_tool.h"

namespace {

std::string written(const std::string& path) {
  return "\n " + path + " successfully written.\n";
}

const std::string kAllWritten =
    written("squish.cfg") + written("msgarea.ctl") + written("areas.toml");

void set_up(const TempDir& dir) {
  dir.write("talverin.cfg", read_fixture("maximus/talverin.cfg"));
  dir.write("areas.na", read_fixture("maximus/areas.na"));
  dir.write("areas.toml", read_fixture("maximus/areas.toml"));
}

TEST(MaximusRun, AppendsTablesTheBbsReadsAndNoAreaTwice) {
  TempDir dir;
  set_up(dir);
  RunResult run = run_talverin(dir, {"talverin.cfg"});
  EXPECT_EQ(run.out, kAllWritten);
  EXPECT_EQ(run.status, 0);
  const std::string expected = read_fixture("maximus/areas.toml.expected");
  EXPECT_EQ(dir.read("areas.toml"), expected);

  RunResult again = run_talverin(dir, {"talverin.cfg"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(dir.read("areas.toml"), expected);
  EXPECT_NE(again.err.find("talverin: warning: areas whose tag or name the Maximus areas file "
                           "holds already, not written again since the BBS reaches only the "
                           "first area of a name: 6, first \"FIDONEWS\" (line 2)\n"),
            std::string::npos)
      << again.err;
}

TEST(MaximusRun, WarnsAboutADivisionTheFileLacksAndRefusesAFileTheBbsRejects) {
  TempDir dir;
  set_up(dir);
  dir.write("talverin.cfg", read_fixture("maximus/talverin.cfg") + "MAXDIV FidoNet\r\n");
  RunResult run = run_talverin(dir, {"talverin.cfg"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("talverin: warning: MAXDIV \"FidoNet\" is the key of no [[division]] "
                         "of the Maximus areas file: the BBS leaves the new areas out, and its "
                         "editor moves them to the top level\n"),
            std::string::npos)
      << run.err;

  const std::string broken = read_fixture("maximus/areas.toml") + "style = 'Squish'\n";
  for (const std::string& file : {"\xEF\xBB\xBF" + read_fixture("maximus/areas.toml"), broken}) {
    dir.write("areas.toml", file);
    RunResult refused = run_talverin(dir, {"talverin.cfg"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("\nERROR!\nCould not open Maximus areas file\n\"areas.toml\"!\n"
                               "The BBS would reject the file, so it is left as it is: "),
              std::string::npos)
        << refused.out;
    EXPECT_EQ(dir.read("areas.toml"), file);
  }
}

// Each tag with its message base: EchoArea lines, or tag and path keys.
std::map<std::string, std::string> bases(const std::string& file, bool toml) {
  std::map<std::string, std::string> found;
  std::istringstream lines(file);
  std::string tag;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string first, second, third;
    words >> first >> second >> third;
    if (!toml && first == "EchoArea") found[second] = third;
    if (toml && first == "tag") tag = third.substr(1, third.size() - 2);
    if (toml && first == "path" && !tag.empty()) found[tag] = third.substr(1, third.size() - 2);
  }
  return found;
}

// Each tag with the name before it: the number of a line that begins with
// `name`, up to a quote or the line end, and the tag of the next line that
// begins with `tag`.
std::map<std::string, std::string> numbers(const std::string& file, const std::string& name,
                                           const std::string& tag) {
  std::map<std::string, std::string> found;
  std::istringstream lines(file);
  std::string number;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.back() == '"') line.pop_back();
    if (line.rfind(name, 0) == 0) number = line.substr(name.size());
    if (line.rfind(tag, 0) == 0) found[line.substr(tag.size())] = number;
  }
  return found;
}

TEST(MaximusRun, UpdateNumbersOnAndSharesTheBasesOfTheSquishFile) {
  TempDir dir;
  set_up(dir);
  ASSERT_EQ(run_talverin(dir, {"--update", "talverin.cfg"}).status, 0);
  dir.write("areas.na", read_fixture("maximus/areas.na") + "A.BC First\r\nAB.C Second\r\n");
  std::string before = dir.read("areas.toml");

  RunResult dry = run_talverin(dir, {"--dry-run", "--update", "talverin.cfg"});
  EXPECT_EQ(dry.status, 0);
  std::size_t header = dry.out.find("\n areas.toml: 2 areas would be appended (dry run):\n");
  ASSERT_NE(header, std::string::npos) << dry.out;
  EXPECT_EQ(dir.read("areas.toml"), before);

  RunResult update = run_talverin(dir, {"--update", "talverin.cfg"});
  EXPECT_EQ(update.status, 0);
  std::string after = dir.read("areas.toml");
  EXPECT_EQ(after.substr(0, before.size()), before);
  // What the dry run showed is what was appended.
  EXPECT_NE(dry.out.find(after.substr(before.size())), std::string::npos);
  EXPECT_NE(update.err.find("talverin: areas.toml: 2 new areas, 6 already there\n"),
            std::string::npos)
      << update.err;
  // Numbered on from the highest of MsgArea.Ctl and the file.
  EXPECT_NE(after.find("name = \"108\"\r\ndescription = \"[FidoNet] A.BC - First\""),
            std::string::npos);
  EXPECT_NE(after.find("name = \"109\"\r\ndescription = \"[FidoNet] AB.C - Second\""),
            std::string::npos);
  // Area by area, the table has the name of the MsgArea.Ctl block; the
  // first update gave MsgArea.Ctl the area the file already had, which
  // took a number there.
  auto names = numbers(after, "name = \"", "tag = \"");
  auto blocks = numbers(dir.read("msgarea.ctl"), " MsgArea ", "         Tag     ");
  EXPECT_EQ(blocks["OLD.ECHO"], "103");
  EXPECT_EQ(names["OLD.ECHO"], "101");
  for (const auto& [tag, name] : names) {
    if (tag == "OLD.ECHO") continue;
    EXPECT_EQ(blocks[tag], name) << tag;
  }
  EXPECT_EQ(names.size(), 8u);
  auto toml = bases(after, true);
  auto squish = bases(dir.read("squish.cfg"), false);
  EXPECT_EQ(toml["AB.C"], "/var/max/msg/ABC~1");
  for (const auto& [tag, base] : toml) {
    if (tag == "OLD.ECHO") continue;  // configured by hand, in this file only
    EXPECT_EQ(squish[tag], base) << tag;
  }
  EXPECT_EQ(toml.size(), 8u);
}

TEST(MaximusRun, UpdateGivesAnAreaTheNumberOfTheBlockMsgAreaCtlHas) {
  const std::string block =
      " MsgArea 150\r\n         Tag     HAND.MADE\r\n         Path    /var/max/msg/HANDMADE\r\n"
      " End MsgArea\r\n\r\n";
  for (bool taken : {false, true}) {
    TempDir dir;
    set_up(dir);
    dir.write("areas.na", "HAND.MADE Set up by hand\r\n");
    dir.write("msgarea.ctl", block);
    // A name the file has given to another area is not given again.
    if (taken)
      dir.write("areas.toml", read_fixture("maximus/areas.toml") +
                                  "\n[[area]]\nname = \"150\"\ntag = \"OTHER\"\n");
    ASSERT_EQ(run_talverin(dir, {"--update", "talverin.cfg"}).status, 0);
    std::string toml = dir.read("areas.toml");
    EXPECT_NE(toml.find(std::string("name = \"") + (taken ? "151" : "150") +
                        "\"\r\ndescription = \"[FidoNet] HAND.MADE - Set up by hand\""),
              std::string::npos)
        << toml;
    EXPECT_EQ(dir.read("msgarea.ctl"), block);
  }
}

}  // namespace
