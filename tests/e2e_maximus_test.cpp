// End-to-end runs of the Maximus 4 stage: its tables byte for byte after
// the file the editor wrote, never a tag or name twice, the same message
// bases as the Squish file, numbering, divisions, --update and --dry-run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console_text.h"
#include "run_tool.h"

namespace {

// The run reports its files in this order, and the tests compare the whole of its output, so a
// further line or another order fails them.
const std::string kAllWritten =
    written("squish.cfg") + written("msgarea.ctl") + written("areas.toml");

// squish.cfg and msgarea.ctl are left out on purpose of these inputs: the first run makes both. A
// test that needs one to exist already, such as the one with a block set up by hand, writes it
// after this call.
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

  // The second run has the same settings and no --update. It still exits 0, and areas.toml must
  // stay the same to the byte, because each tag of the list is in it by now.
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
  // The extra line goes after the fixture's settings. A division the file lacks is only a warning
  // in a plain run, so the exit status stays 0.
  dir.write("talverin.cfg", read_fixture("maximus/talverin.cfg") + "MAXDIV FidoNet\r\n");
  RunResult run = run_talverin(dir, {"talverin.cfg"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("talverin: warning: MAXDIV \"FidoNet\" is the key of no [[division]] "
                         "of the Maximus areas file: the BBS leaves the new areas out, and its "
                         "editor moves them to the top level\n"),
            std::string::npos)
      << run.err;

  // Two files to refuse: the good fixture behind a UTF-8 byte order mark, and the good fixture
  // with one more line at its end. Each pass writes areas.toml afresh, so nothing that the run
  // above appended is left in it.
  const std::string broken = read_fixture("maximus/areas.toml") + "style = 'Squish'\n";
  for (const std::string& file : {"\xEF\xBB\xBF" + read_fixture("maximus/areas.toml"), broken}) {
    dir.write("areas.toml", file);
    RunResult refused = run_talverin(dir, {"talverin.cfg"});
    EXPECT_EQ(refused.status, 1);
    // The refusal is looked for in the standard output, in the form of an "ERROR!" block, and not
    // among the warnings of run.err.
    EXPECT_NE(refused.out.find("\nERROR!\nCould not open Maximus areas file\n\"areas.toml\"!\n"
                               "The BBS would reject the file, so it is left as it is: "),
              std::string::npos)
        << refused.out;
    // The comparison is with the bytes written just before the run, so even a dropped byte order
    // mark or a changed line end would fail it.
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
    // A line such as tag = "A.BC" splits into tag, = and "A.BC", and the substr takes the quotes
    // off the third word. A value with a blank in it would be cut at the blank, and a key without
    // any value would make substr throw.
    if (toml && first == "tag") tag = third.substr(1, third.size() - 2);
    // The tag is kept from line to line, so a table must have its tag before its path. A path
    // ahead of the first tag is passed over; one in a later table without a tag would replace the
    // base of the tag before it.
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
    // Taking the closing quote off lets one function read both files: name = "108" gives 108 after
    // its prefix, and a MsgArea line, which has no quotes, is left as it is.
    if (!line.empty() && line.back() == '"') line.pop_back();
    // rfind with position 0 tests only the start of the line, so the prefix must hold the exact
    // blanks that indent it. The number stays in force until the next line with this prefix.
    if (line.rfind(name, 0) == 0) number = line.substr(name.size());
    if (line.rfind(tag, 0) == 0) found[line.substr(tag.size())] = number;
  }
  return found;
}

// The first update sets up all the files from the fixture list. Two entries are then added to the
// list, and a dry run and a real update are made from that same state, so that their results can
// be compared.
TEST(MaximusRun, UpdateNumbersOnAndSharesTheBasesOfTheSquishFile) {
  TempDir dir;
  set_up(dir);
  ASSERT_EQ(run_talverin(dir, {"--update", "talverin.cfg"}).status, 0);
  // Without their dots both tags read ABC, so the two would share a message base. The second one
  // is expected to get ABC~1 further down.
  dir.write("areas.na", read_fixture("maximus/areas.na") + "A.BC First\r\nAB.C Second\r\n");
  std::string before = dir.read("areas.toml");

  // The dry run has to come before the update, while the two areas are still new. Afterwards it
  // would have nothing to show.
  RunResult dry = run_talverin(dir, {"--dry-run", "--update", "talverin.cfg"});
  EXPECT_EQ(dry.status, 0);
  const std::string header_line =
      dry_run_text("\n areas.toml: 2 areas would be appended (dry run):\n");
  std::size_t header = dry.out.find(header_line);
  ASSERT_NE(header, std::string::npos) << dry.out;
  EXPECT_EQ(dir.read("areas.toml"), before);

  RunResult update = run_talverin(dir, {"--update", "talverin.cfg"});
  EXPECT_EQ(update.status, 0);
  std::string after = dir.read("areas.toml");
  // The old text must be the untouched start of the new file; what follows it is exactly what the
  // update appended.
  EXPECT_EQ(after.substr(0, before.size()), before);
  // What the dry run showed is what was appended.
  EXPECT_NE(dry.out.find(after.substr(before.size())), std::string::npos);
  EXPECT_NE(update.err.find("talverin: 2 new areas: A.BC, AB.C\n"),
            std::string::npos)
      << update.err;
  // Numbered on from the highest of MsgArea.Ctl and the file.
  // The file has LF line ends, and so have its new lines.
  EXPECT_NE(after.find("name = \"108\"\ndescription = \"[FidoNet] A.BC - First\""),
            std::string::npos);
  EXPECT_NE(after.find("name = \"109\"\ndescription = \"[FidoNet] AB.C - Second\""),
            std::string::npos);
  // Area by area, the table has the name of the MsgArea.Ctl block; the
  // first update gave MsgArea.Ctl the area the file already had, which
  // took a number there.
  auto names = numbers(after, "name = \"", "tag = \"");
  // The blanks in both prefixes are those of the MsgArea.Ctl layout. If the writer indents its
  // lines otherwise, the map comes back empty and the comparisons below fail.
  auto blocks = numbers(dir.read("msgarea.ctl"), " MsgArea ", "         Tag     ");
  EXPECT_EQ(blocks["OLD.ECHO"], "103");
  EXPECT_EQ(names["OLD.ECHO"], "101");
  for (const auto& [tag, name] : names) {
    if (tag == "OLD.ECHO") continue;
    // A tag that MsgArea.Ctl lacks gives an empty string here, which equals no name, so a missing
    // block fails as well as a wrong number.
    EXPECT_EQ(blocks[tag], name) << tag;
  }
  // The eight are OLD.ECHO, the two areas added above and five more.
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

// The block exists before the run, and areas.toml does not have the tag yet. The update must take
// the name of the new table from the block and not count on from the file's own highest.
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
    // With 150 free the table is named 150 like the block. With 150 given to OTHER, the next
    // number, 151, is used, and block and table differ.
    EXPECT_NE(toml.find(std::string("name = \"") + (taken ? "151" : "150") +
                        "\"\ndescription = \"[FidoNet] HAND.MADE - Set up by hand\""),
              std::string::npos)
        << toml;
    // The tag has its block already, so the update adds none and leaves the file as it is, also
    // when the table had to take another number.
    EXPECT_EQ(dir.read("msgarea.ctl"), block);
  }
}

// The tables of an areas.toml, each as its keys with their values, the
// escapes read.
std::vector<std::map<std::string, std::string>> tables_of(const std::string& file) {
  std::vector<std::map<std::string, std::string>> tables;
  std::istringstream lines(file);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Keys ahead of the first [[area]] line are dropped. Keys of any other kind of table after it
    // would be put into the area before them, so this suits files that hold areas alone.
    if (line == "[[area]]") tables.emplace_back();
    std::size_t equals = line.find(" = \"");
    // Only values that are one quoted string are kept. A list such as style = ["Squish", "Echo"]
    // has a bracket after the equals sign and is passed over.
    if (tables.empty() || equals == std::string::npos || line.back() != '"') continue;
    std::string value;
    // equals + 4 is the first character behind the opening quote, and the loop ends before the
    // closing one. A backslash is dropped and the character after it taken as it stands, which is
    // right for an escaped quote or backslash but would turn \t into a t.
    for (std::size_t at = equals + 4; at + 1 < line.size(); ++at)
      value += line[at] == '\\' ? line[++at] : line[at];
    tables.back()[line.substr(0, equals)] = value;
  }
  return tables;
}

// What the BBS's start-up copies of a table into its 960-byte buffer: a
// NUL, then each string with its NUL (a division's key and a dot before
// the name); a relative path as the 119 characters it may become.
std::size_t startup_bytes(std::map<std::string, std::string> table) {
  // The table is passed by value because operator[] adds an empty string for each key it lacks.
  // The reference to the path stays good through that, as a std::map does not move its elements.
  // An empty path counts as relative.
  const std::string& path = table["path"];
  bool absolute = path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':');
  // With a division the dot costs one byte more: fidonet and the name 100 take 7 + 1 + 3 = 11
  // bytes.
  std::size_t name = table["name"].size() +
                     (table["division"].empty() ? 0 : table["division"].size() + 1);
  return 1 + name + 1 + table["acs"].size() + 1 + (absolute ? std::min<std::size_t>(path.size(), 119) : 119) +
         1 + table["tag"].size() + 1 + table["description"].size() + 1 + table["origin"].size() +
         1 + table["menu"].size() + 1 + table["barricade"].size() + 1 +
         table["attach_path"].size() + 1;
}

// No Squish, MsgArea.Ctl or Husky file is named, so a run writes areas.toml alone. The tests add
// MANS, SQPATH and ORIGIN, and some give DEFACS or DEFSTYLE a second time, where the later line
// has to win.
const std::string kStartupSettings =
    "BONE areas.na\r\nMAXAREAS areas.toml\r\nNUM1 1\r\nDEFACS Normal\r\nDESC 3\r\nDESCMID -\r\n"
    "DEFSTYLE Squish Echo\r\n";

TEST(MaximusRun, EveryTableFitsTheBbsStartUpBufferAndKeepsWhatFits) {
  // Descriptions about the edge with a short and a long tag, 8-bit and
  // escaped text, in every combination of naming, division and path.
  const std::string long_tag = "LONG." + std::string(295, 'T');
  std::map<std::string, std::string> descriptions;
  // The size is added to the tag, which keeps the tags apart and gives names such as S900.
  for (std::size_t size : {900, 931, 960, 2000, 4000}) {
    for (const std::string& tag : {std::string("S"), long_tag})
      descriptions[tag + std::to_string(size)] = std::string(size, 'd');
  }
  descriptions["EIGHT.BIT"] = std::string(1000, '\xE4');
  // A quote or backslash takes two characters in the file but one in the buffer, so the cut has to
  // be reckoned on the text without escapes. The backslashes start late in their description so
  // that the cut falls among them.
  descriptions["QUOTES"] = std::string(1000, '"');
  descriptions["BACKSLASHES"] = std::string(600, 'x') + std::string(400, '\\');
  std::string bone = "; areas at the edge\r\n";
  for (const auto& [tag, description] : descriptions) bone += tag + "\t" + description + "\r\n";

  for (const char* naming : {"NUMBER", "NAME"}) {
    for (const char* division : {"", "MAXDIV fidonet\r\n"}) {
      for (const char* path : {"/var/max/msg/", "msg/"}) {
        std::string settings = kStartupSettings + "MANS " + naming + "\r\n" + division +
                               "SQPATH " + path + "\r\nORIGIN . . My BBS - telnet://bbs.example.org\r\n";
        std::string name = std::string(naming) + ", " + (*division ? "division" : "none") +
                           ", " + path;
        TempDir dir;
        dir.write("t.cfg", settings);
        dir.write("areas.na", bone);
        RunResult run = run_talverin(dir, {"t.cfg"});
        EXPECT_EQ(run.status, 0) << name;
        auto tables = tables_of(dir.read("areas.toml"));
        // No area may be left out here. Even a tag of 304 characters that serves as the name too
        // takes 608 bytes, which leaves room for the other strings and part of the description.
        ASSERT_EQ(tables.size(), descriptions.size()) << name;
        std::size_t cut = 0;
        for (auto& table : tables) {
          std::string whole = table["tag"] + " - " + descriptions[table["tag"]];
          std::size_t bytes = startup_bytes(table);
          EXPECT_LE(bytes, 960u) << name << ": " << table["tag"].substr(0, 8);
          // Cut only as far as start-up needs.
          if (table["description"] != whole) {
            ++cut;
            // A cut description must fill the buffer to the last byte; one byte less would mean
            // that text was dropped without need.
            EXPECT_EQ(bytes, 960u) << name << ": " << table["tag"].substr(0, 8);
            EXPECT_EQ(whole.rfind(table["description"], 0), 0u) << name;
          }
        }
        // Without at least one cut the checks above would have tested nothing, and the warning
        // below would not be there to find.
        EXPECT_GT(cut, 0u) << name;
        EXPECT_NE(run.err.find("talverin: warning: Maximus descriptions cut so that the area's "
                               "strings fit the 960 bytes that the BBS's start-up holds of them: " +
                               std::to_string(cut) + ", first "),
                  std::string::npos)
            << name << run.err;
      }
    }
  }

  // The 931-byte description that emptied the BBS, with an absolute path.
  TempDir dir;
  dir.write("t.cfg", kStartupSettings + "MANS NUMBER\r\nSQPATH /var/max/msg/\r\nORIGIN . . My BBS\r\n");
  // The tag and the separator add "S - ", so 927 characters become 931.
  dir.write("areas.na", "S " + std::string(927, 'd') + "\r\n");
  ASSERT_EQ(run_talverin(dir, {"t.cfg"}).status, 0);
  auto tables = tables_of(dir.read("areas.toml"));
  ASSERT_EQ(tables.size(), 1u);
  // The other strings and the NULs take 38 bytes, and 38 + 931 = 969 is 9 too many. That leaves
  // 922 characters.
  EXPECT_EQ(tables[0]["description"].size(), 931u - 9u);
  EXPECT_EQ(startup_bytes(tables[0]), 960u);
}

TEST(MaximusRun, TheUpdatePlanAndTheDryRunLeaveOutAndCutAsTheWriterDoes) {
  // Named areas of more than 409 characters fit no table; the rest are cut
  // where they must be.
  std::string bone;
  // With MANS NAME the tag is counted twice. A relative path takes 119 bytes, Normal and My BBS 6
  // each and the NULs 10, together 141. A tag of 409 gives 818 + 141 = 959, which fits; one of 410
  // gives 961, which does not.
  for (std::size_t size : {380, 409, 410, 420})
    bone += "T" + std::to_string(size) + std::string(size - 4, 't') + " " +
            std::string(700, 'd') + "\r\n";
  bone += "SHORT Fine\r\n";
  const std::string settings = kStartupSettings +
                               "MANS NAME\r\nSQPATH msg/\r\nORIGIN . . My BBS\r\n";
  TempDir plain, update, dry;
  for (const TempDir* dir : {&plain, &update, &dry}) {
    dir->write("t.cfg", settings);
    dir->write("areas.na", bone);
  }
  RunResult written_plain = run_talverin(plain, {"t.cfg"});
  RunResult written_update = run_talverin(update, {"--update", "t.cfg"});
  RunResult shown = run_talverin(dry, {"--dry-run", "t.cfg"});
  const std::string file = plain.read("areas.toml");
  EXPECT_EQ(tables_of(file).size(), 3u);
  EXPECT_EQ(update.read("areas.toml"), file);
  // There was no areas.toml before, so the dry run has to show the whole file that the plain run
  // wrote, after its header line.
  EXPECT_EQ(shown.out, dry_run_text("\n areas.toml: 3 areas would be appended (dry run):\n") + file);
  const std::string left_out =
      "talverin: warning: areas left out of the Maximus areas file because their tag and name, "
      "with the settings, would not fit the 960 bytes that the BBS's start-up holds of an "
      "area's strings even without a description; one such table makes start-up drop every "
      "area of the file: 2, first \"T410";
  for (const RunResult* run : {&written_plain, &written_update, &shown}) {
    EXPECT_EQ(run->status, 0);
    EXPECT_NE(run->err.find(left_out), std::string::npos) << run->err;
  }
  // The plan shortens a long tag to 60 characters and three dots: T380 and 56 more. The two areas
  // left out must not be counted as new.
  EXPECT_NE(unwrapped(written_update.err)
                .find("talverin: 3 new areas: T380" + std::string(56, 't') + "..., T409" +
                      std::string(56, 't') + "..., SHORT\n"),
            std::string::npos)
      << written_update.err;
}

TEST(MaximusRun, SettingsThatLeaveNoRoomAndTheEmailStyleAreToldAndNeverWritten) {
  TempDir dir;
  dir.write("areas.na", "FIDONEWS The newsletter\r\nGENERAL Chat\r\n");
  // The origin's 700 bytes, 150 of the second DEFACS, 119 of a relative path and 10 NULs make 979,
  // over 960 before any tag is added. The ". . " in front of the origin is not counted.
  dir.write("t.cfg", kStartupSettings + "MANS NUMBER\r\nSQPATH msg/\r\nORIGIN . . " +
                         std::string(700, 'o') + "\r\nDEFACS " + std::string(150, 'a') + "\r\n");
  RunResult full = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(full.out, written("areas.toml"));
  EXPECT_EQ(full.status, 0);
  // The file is still reported as written, but it holds no table.
  EXPECT_EQ(dir.read("areas.toml"), "");
  EXPECT_NE(full.err.find("talverin: warning: ORIGIN takes 700 of the 960 bytes that the BBS's "
                          "start-up holds of an area's strings, and DEFACS, MAXDIV and ORIGIN "
                          "leave no room for a tag: every area is left out of the Maximus areas "
                          "file; shorten ORIGIN\n"),
            std::string::npos)
      << full.err;

  for (const char* style : {"Squish Echo Email", "email Squish Echo"}) {
    dir.write("t.cfg", kStartupSettings + "MANS NUMBER\r\nSQPATH msg/\r\nORIGIN . . My BBS\r\n"
                           "DEFSTYLE " + style + "\r\nMSGCTL msgarea.ctl\r\n");
    // The file of the pass before holds both tags already, and the run would add no table to it.
    std::filesystem::remove(dir.path() / "areas.toml");
    RunResult run = run_talverin(dir, {"t.cfg"});
    EXPECT_EQ(run.status, 0) << style;
    std::string toml = dir.read("areas.toml");
    EXPECT_EQ(toml.find("mail"), std::string::npos) << style;
    auto tables = tables_of(toml);
    ASSERT_EQ(tables.size(), 2u);
    // Despite its name this is the place of the first style line. The search after it must end at
    // the last "style = " of the file, so the two tables have one such line each.
    std::size_t second = toml.find("style = [\"Squish\", \"Echo\"]\r\n");
    EXPECT_NE(second, std::string::npos) << style;
    EXPECT_EQ(toml.find("style = [\"Squish\", \"Echo\"]\r\n", second + 1), toml.rfind("style = "))
        << style;
    EXPECT_NE(run.err.find("talverin: warning: DEFSTYLE \"" + std::string(style) +
                           "\" names the Email style, which the BBS refuses to start with on "
                           "more than one area: the Maximus tables are written without it\n"),
              std::string::npos)
        << run.err;
  }
}

}  // namespace
