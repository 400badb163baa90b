// End-to-end runs of --update telling which descriptions the list has
// changed since a file got its area: in each file that holds one, under
// each DESC style, whether talverin wrote the old text or a sysop edited
// it; nothing in the files changes. With --descriptions, the files that a
// sysop keeps by hand take the list's texts, and no other byte changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console_text.h"
#include "run_tool.h"

namespace {

// DESC is left out because each test adds the style it needs. SQCFG is absent too, as a Squish
// line holds no description to compare.
const std::string kSettings =
    "BONE areas.na\r\nSQACFG sqafix.cfg\r\nMSGCTL msgarea.ctl\r\nHPTCFG areas.hpt\r\n"
    "MAXAREAS areas.toml\r\nSQPATH /var/spool/fido/msg/\r\nGROUP F\r\nMANS NUMBER\r\n"
    "NUM1 1\r\nDESCPREF [Fido]\r\nDESCMID -\r\nORIGIN . . Leaf BBS\r\n";

// Descriptions that every writer changes or cuts: quotes, "[", a lone "#",
// runs of blanks, one longer than a Desc line and one longer than the
// Maximus start-up buffer.
const std::string kLong = "LONG.ONE    " + std::string(150, 'l') + "\r\n";
const std::string kList =
    "; the hub's list\r\n"
    "FIDONEWS\tThe \"official\" newsletter\r\n"
    "HN.GENERAL  [HobbyNet] General chat # and  more\r\n" +
    kLong +
    "HUGE.ONE    " + std::string(1200, 'h') + "\r\n"
    "PLAIN       Plain text\r\n";

// The order matters: ChangeCase::told and the result of contents() are matched to these names by
// position.
const std::vector<std::string> kFiles = {"sqafix.cfg", "msgarea.ctl", "areas.hpt", "areas.toml"};

// What the run's report names as differing, `TAG "held" -> "written"`, by
// file: a change that several files share is named once, with all of them.
std::map<std::string, std::vector<std::string>> told_by_file(const std::string& err) {
  std::map<std::string, std::vector<std::string>> told;
  std::istringstream lines(unwrapped(err));
  for (std::string line; std::getline(lines, line);) {
    for (const std::string& start : {std::string("talverin: 1 description differs from the list: "),
                                    std::string("talverin:   ")}) {
      if (line.rfind(start, 0) != 0 || line.back() != ')') continue;
      std::size_t files = line.rfind(" (");
      std::string change = line.substr(start.size(), files - start.size());
      std::istringstream names(line.substr(files + 2, line.size() - files - 3));
      for (std::string name; std::getline(names, name, ',');)
        told[name.substr(name[0] == ' ')].push_back(change);
    }
  }
  return told;
}

// A change as the report names it: "TAG: ..." becomes "TAG ...".
std::string as_told(std::string change) { return change.replace(change.find(": "), 2, " "); }

std::vector<std::string> contents(const TempDir& dir) {
  std::vector<std::string> files;
  for (const std::string& name : kFiles) files.push_back(dir.read(name));
  return files;
}

// The first run creates the files, the second compares them with the same list. The writers have
// altered some texts on the way, such as quotes turned into apostrophes or long text cut, and none
// of that may count as a change.
TEST(DescriptionRun, WhatTalverinWroteReadsBackAsTheListHasItUnderEveryStyle) {
  for (const char* style : {"1", "2", "3"}) {
    TempDir dir;
    dir.write("t.cfg", kSettings + "DESC " + style + "\r\n");
    dir.write("areas.na", kList);
    ASSERT_EQ(run_talverin(dir, {"--update", "t.cfg"}).status, 0) << style;
    std::vector<std::string> before = contents(dir);
    RunResult again = run_talverin(dir, {"--update", "t.cfg"});
    EXPECT_EQ(again.status, 0) << style;
    EXPECT_EQ(again.err.find("differs"), std::string::npos) << style << again.err;
    EXPECT_EQ(contents(dir), before) << style;
  }
}

// A case changes either the list or one file. When list_line equals list_from the list stays as it
// was, and an empty edited_file means that no file is edited.
struct ChangeCase {
  const char* name;
  const char* style;
  // A line of the list and what the list has instead, or the file edited
  // by hand.
  std::string list_from;
  std::string list_line;
  std::string edited_file;
  std::string edited_from;
  std::string edited_to;
  std::vector<std::string> told;  // per file, in kFiles order; empty: none
};

TEST(DescriptionRun, AChangedDescriptionIsToldPerFileAndNothingChanges) {
  const std::string fidonews = "FIDONEWS\tThe \"official\" newsletter\r\n";
  const ChangeCase cases[] = {
      {"DESC 1, the list changed", "1", fidonews, "FIDONEWS\tThe weekly newsletter\r\n", "", "", "",
       {"FIDONEWS: \"The 'official' newsletter\" -> \"The weekly newsletter\"",
        "FIDONEWS: \"[Fido] The \"official\" newsletter\" -> \"[Fido] The weekly newsletter\"",
        "FIDONEWS: \"The \"official' newsletter\" -> \"The weekly newsletter\"",
        "FIDONEWS: \"[Fido] The \"official\" newsletter\" -> \"[Fido] The weekly newsletter\""}},
      // The tag alone is the Desc value: only SqaFix and Husky see it.
      {"DESC 2, the list changed", "2", fidonews, "FIDONEWS\tThe weekly newsletter\r\n", "", "", "",
       {"FIDONEWS: \"The 'official' newsletter\" -> \"The weekly newsletter\"", "",
        "FIDONEWS: \"The \"official' newsletter\" -> \"The weekly newsletter\"", ""}},
      {"DESC 3, the list changed", "3", fidonews, "FIDONEWS\tThe weekly newsletter\r\n", "", "", "",
       {"FIDONEWS: \"The 'official' newsletter\" -> \"The weekly newsletter\"",
        "FIDONEWS: \"[Fido] FIDONEWS - The \"official\" newsletter\" -> \"[Fido] FIDONEWS - "
        "The weekly newsletter\"",
        "FIDONEWS: \"The \"official' newsletter\" -> \"The weekly newsletter\"",
        "FIDONEWS: \"[Fido] FIDONEWS - The \"official\" newsletter\" -> \"[Fido] FIDONEWS - "
        "The weekly newsletter\""}},
      {"a sysop edited the SqaFix file", "1", fidonews, fidonews, "sqafix.cfg", "\"Plain text\"",
       "\"Plain text, edited\"",
       {"PLAIN: \"Plain text, edited\" -> \"Plain text\"", "", "", ""}},
      {"a sysop edited the Maximus file", "3", fidonews, fidonews, "areas.toml",
       "description = \"[Fido] PLAIN - Plain text\"", "description = \"Mine\"",
       {"", "", "", "PLAIN: \"Mine\" -> \"[Fido] PLAIN - Plain text\""}},
      // Past the cut of the Desc line, MsgArea.Ctl would get what it has.
      {"a change past the Desc cut", "1", kLong, kLong.substr(0, kLong.size() - 3) + "X\r\n", "",
       "", "",
       {"LONG.ONE: \"" + std::string(150, 'l') + "\" -> \"" + std::string(149, 'l') + "X\"", "",
        "LONG.ONE: \"" + std::string(150, 'l') + "\" -> \"" + std::string(149, 'l') + "X\"",
        "LONG.ONE: \"[Fido] " + std::string(150, 'l') + "\" -> \"[Fido] " + std::string(149, 'l') +
            "X\""}},
  };
  for (const ChangeCase& c : cases) {
    TempDir dir;
    dir.write("t.cfg", kSettings + "DESC " + c.style + "\r\n");
    dir.write("areas.na", kList);
    ASSERT_EQ(run_talverin(dir, {"--update", "t.cfg"}).status, 0) << c.name;
    std::string list = kList;
    list.replace(list.find(c.list_from), c.list_from.size(), c.list_line);
    dir.write("areas.na", list);
    if (!c.edited_file.empty()) {
      std::string edited = dir.read(c.edited_file);
      ASSERT_NE(edited.find(c.edited_from), std::string::npos) << c.name;
      edited.replace(edited.find(c.edited_from), c.edited_from.size(), c.edited_to);
      dir.write(c.edited_file, edited);
    }
    std::vector<std::string> before = contents(dir);
    for (bool dry : {true, false}) {
      std::vector<std::string> args = {"--update", "t.cfg"};
      if (dry) args.insert(args.begin(), "--dry-run");
      RunResult run = run_talverin(dir, args);
      std::string name = std::string(c.name) + (dry ? ", dry run" : "");
      EXPECT_EQ(run.status, 0) << name << run.out;
      std::map<std::string, std::vector<std::string>> told = told_by_file(run.err);
      for (std::size_t at = 0; at < kFiles.size(); ++at) {
        std::vector<std::string> expected;
        if (!c.told[at].empty()) expected.push_back(as_told(c.told[at]));
        EXPECT_EQ(told[kFiles[at]], expected) << name << " " << kFiles[at] << run.err;
      }
      EXPECT_EQ(contents(dir), before) << name;
    }
  }
}

TEST(DescriptionRun, ADryRunListsEveryChangeAndTheChoiceLimitsThem) {
  TempDir dir;
  dir.write("t.cfg", kSettings + "DESC 1\r\n");
  dir.write("areas.na", kList);
  ASSERT_EQ(run_talverin(dir, {"--update", "t.cfg"}).status, 0);
  std::string list = kList;
  list.replace(list.find("Plain text"), 10, "Plainer");
  list.replace(list.find("General chat"), 12, "Chat");
  dir.write("areas.na", list);
  // Each change once, in the list's order, with the files it is in; the
  // dry run and the run alike.
  const std::string report =
      "talverin: 2 areas whose description differs from the list:\n"
      "talverin:   HN.GENERAL \"[HobbyNet] General chat # and  more\" -> \"[HobbyNet] Chat # "
      "and  more\" (sqafix.cfg)\n"
      "talverin:   HN.GENERAL \"[Fido] [HobbyNet] General chat # and  more\" -> \"[Fido] "
      "[HobbyNet] Chat # and  more\" (msgarea.ctl, areas.toml)\n"
      "talverin:   HN.GENERAL \"[HobbyNet] General chat # and more\" -> \"[HobbyNet] Chat # and "
      "more\" (areas.hpt)\n"
      "talverin:   PLAIN \"Plain text\" -> \"Plainer\" (sqafix.cfg, areas.hpt)\n"
      "talverin:   PLAIN \"[Fido] Plain text\" -> \"[Fido] Plainer\" (msgarea.ctl, areas.toml)\n";
  for (const char* mode : {"--dry-run", "--update"}) {
    RunResult run = run_talverin(dir, {mode, "--update", "t.cfg"});
    EXPECT_NE(unwrapped(run.err).find(report), std::string::npos) << mode << run.err;
  }
  // A choice leaves the others out.
  RunResult chosen = run_talverin(dir, {"--update", "--area", "PLAIN", "t.cfg"});
  EXPECT_EQ(unwrapped(chosen.err),
            "talverin: 1 area whose description differs from the list:\n"
            "talverin:   PLAIN \"Plain text\" -> \"Plainer\" (sqafix.cfg, areas.hpt)\n"
            "talverin:   PLAIN \"[Fido] Plain text\" -> \"[Fido] Plainer\" (msgarea.ctl, "
            "areas.toml)\n");
}

TEST(DescriptionRun, AnEntryWithoutADescriptionIsNotToldAsChanged) {
  // Written by hand: a Husky line without -d and a MsgArea.Ctl block
  // without Desc hold no description; one with an empty -d holds one.
  TempDir dir;
  dir.write("t.cfg", kSettings + "DESC 1\r\n");
  dir.write("areas.na", "FIDONEWS Fidonews\r\nSYSOP Sysops\r\n");
  dir.write("areas.hpt", "EchoArea FIDONEWS /var/spool/fido/msg/FIDONEWS -b Squish\r\n"
                         "EchoArea SYSOP /var/spool/fido/msg/SYSOP -d \"\"\r\n");
  dir.write("msgarea.ctl", "MsgArea 1\r\n Tag FIDONEWS\r\n Path /var/spool/fido/msg/FIDONEWS\r\n"
                           "End MsgArea\r\n");
  RunResult run = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(run.status, 0) << run.out;
  std::map<std::string, std::vector<std::string>> told = told_by_file(run.err);
  EXPECT_EQ(told["areas.hpt"], std::vector<std::string>{"SYSOP \"\" -> \"Sysops\""}) << run.err;
  EXPECT_TRUE(told["msgarea.ctl"].empty()) << run.err;
}

// Files kept by hand: odd spacing, tabs, comments before and after, a
// quoted tag, a Husky line that goes on in the next, escaped TOML, a Desc
// after DESCPREF, entries without a description, one in an included file.
const std::string kRenamed =
    "FIDONEWS   The weekly news\r\n"
    "LINUX      Linux \"and\" BSD\r\n"
    "SYSOP      Sysops\r\n";

struct HandKept {
  const char* file;
  std::string before;
  std::string after;  // only the description fields changed
};

const HandKept kHandKept[] = {
    {"sqafix.cfg",
     "; SqaFix areas, kept by hand\r\n"
     "EchoArea FIDONEWS F \"Old news\" -$m\r\n"
     "  EchoArea\tLINUX\t\tF   \"Old linux\"   ; mine\r\n"
     "EchoArea SYSOP F\r\n"
     "; the end\r\n",
     "; SqaFix areas, kept by hand\r\n"
     "EchoArea FIDONEWS F \"The weekly news\" -$m\r\n"
     "  EchoArea\tLINUX\t\tF   \"Linux 'and' BSD\"   ; mine\r\n"
     "EchoArea SYSOP F\r\n"
     "; the end\r\n"},
    {"msgarea.ctl",
     "% kept by hand\r\n"
     "MsgArea 1\r\n"
     "  Desc   [Fido] Old news   ; mine\r\n"
     "  Tag FIDONEWS\r\n"
     "  Path /var/spool/fido/msg/FIDONEWS\r\n"
     "End MsgArea\r\n"
     "Include linux.ctl\r\n"
     "MsgArea 3\r\n"
     "\tTag\tSYSOP\r\n"
     "\tPath /var/spool/fido/msg/SYSOP\r\n"
     "End MsgArea\r\n",
     "% kept by hand\r\n"
     "MsgArea 1\r\n"
     "  Desc   [Fido] The weekly news   ; mine\r\n"
     "  Tag FIDONEWS\r\n"
     "  Path /var/spool/fido/msg/FIDONEWS\r\n"
     "End MsgArea\r\n"
     "Include linux.ctl\r\n"
     "MsgArea 3\r\n"
     "\tTag\tSYSOP\r\n"
     "\tPath /var/spool/fido/msg/SYSOP\r\n"
     "End MsgArea\r\n"},
    {"areas.hpt",
     "# kept by hand\n"
     "EchoArea FIDONEWS /var/spool/fido/msg/FIDONEWS -b Squish \\\n"
     "\t-d \"Old news\" -g F\n"
     "EchoArea \"LINUX\" /var/spool/fido/msg/LINUX -d OldLinux   # mine\n"
     "EchoArea SYSOP /var/spool/fido/msg/SYSOP -d \"Old \\\n"
     "  sysops\"\n",
     "# kept by hand\n"
     "EchoArea FIDONEWS /var/spool/fido/msg/FIDONEWS -b Squish \\\n"
     "\t-d \"The weekly news\" -g F\n"
     "EchoArea \"LINUX\" /var/spool/fido/msg/LINUX -d \"Linux \"and' BSD\"   # mine\n"
     "EchoArea SYSOP /var/spool/fido/msg/SYSOP -d \"Old \\\n"
     "  sysops\"\n"},
    {"areas.toml",
     "# kept by hand\n"
     "[[area]]\n"
     "name = \"FIDONEWS\"\n"
     "description   =   \"Old \\\"news\\\"\"  # mine\n"
     "tag = \"FIDONEWS\"\n"
     "path = \"/var/spool/fido/msg/FIDONEWS\"\n"
     "\n"
     "[[area]]\n"
     "name = \"LINUX\"\n"
     "tag = \"LINUX\"\n"
     "path = \"/var/spool/fido/msg/LINUX\"\n"
     "description = \"Old linux\"\n"
     "\n"
     "[[area]]\n"
     "name = \"SYSOP\"\n"
     "tag = \"SYSOP\"\n"
     "path = \"/var/spool/fido/msg/SYSOP\"\n",
     "# kept by hand\n"
     "[[area]]\n"
     "name = \"FIDONEWS\"\n"
     "description   =   \"[Fido] The weekly news\"  # mine\n"
     "tag = \"FIDONEWS\"\n"
     "path = \"/var/spool/fido/msg/FIDONEWS\"\n"
     "\n"
     "[[area]]\n"
     "name = \"LINUX\"\n"
     "tag = \"LINUX\"\n"
     "path = \"/var/spool/fido/msg/LINUX\"\n"
     "description = \"[Fido] Linux \\\"and\\\" BSD\"\n"
     "\n"
     "[[area]]\n"
     "name = \"SYSOP\"\n"
     "tag = \"SYSOP\"\n"
     "path = \"/var/spool/fido/msg/SYSOP\"\n"},
};

void lay_out_hand_kept(const TempDir& dir) {
  dir.write("t.cfg", kSettings + "DESC 1\r\n");
  dir.write("areas.na", kRenamed);
  dir.write("linux.ctl", "MsgArea 2\r\n Desc Old linux\r\n Tag LINUX\r\n"
                         " Path /var/spool/fido/msg/LINUX\r\nEnd MsgArea\r\n");
  for (const HandKept& kept : kHandKept) dir.write(kept.file, kept.before);
}

TEST(DescriptionRun, TakenDescriptionsChangeOnlyTheirFieldsInHandKeptFiles) {
  TempDir dir;
  lay_out_hand_kept(dir);
  RunResult run = run_talverin(dir, {"--update", "--descriptions", "t.cfg"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "\n sqafix.cfg successfully written.\n\n msgarea.ctl successfully written.\n"
                     "\n areas.hpt successfully written.\n\n areas.toml successfully written.\n");
  for (const HandKept& kept : kHandKept) EXPECT_EQ(dir.read(kept.file), kept.after) << kept.file;
  // The entries without a description are the sysop's, and not told.
  EXPECT_EQ(unwrapped(run.err).find(
                "talverin: 2 areas whose description is taken from the list:\n"
                "talverin:   FIDONEWS \"Old news\" -> \"The weekly news\" (sqafix.cfg, areas.hpt)\n"
                "talverin:   FIDONEWS \"[Fido] Old news\" -> \"[Fido] The weekly news\" "
                "(msgarea.ctl)\n"
                "talverin:   FIDONEWS \"Old \"news\"\" -> \"[Fido] The weekly news\" (areas.toml)\n"
                "talverin:   LINUX \"Old linux\" -> \"Linux 'and' BSD\" (sqafix.cfg)\n"
                "talverin:   LINUX \"OldLinux\" -> \"Linux \"and' BSD\" (areas.hpt)\n"
                "talverin:   LINUX \"Old linux\" -> \"[Fido] Linux \"and\" BSD\" (areas.toml)\n"
                "talverin: 2 descriptions that the list changed left as they were:\n"
                "talverin:   LINUX (msgarea.ctl): its entry is in \"linux.ctl\", which the file "
                "includes\n"
                "talverin:   SYSOP (areas.hpt): its reader reads its line otherwise than the file "
                "holds it (a carriage return within it, or a description that goes on in the next "
                "line)\n"),
            0u)
      << run.err;

  // Each reader reads back the list's text: the next update finds only
  // the entries that were left as they were.
  RunResult next = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(next.status, 0) << next.out;
  std::map<std::string, std::vector<std::string>> told = told_by_file(next.err);
  EXPECT_TRUE(told["sqafix.cfg"].empty()) << next.err;
  EXPECT_EQ(told["msgarea.ctl"],
            std::vector<std::string>{"LINUX \"Old linux\" -> \"[Fido] Linux \"and\" BSD\""})
      << next.err;
  EXPECT_EQ(told["areas.hpt"], std::vector<std::string>{"SYSOP \"Old sysops\" -> \"Sysops\""})
      << next.err;
  EXPECT_TRUE(told["areas.toml"].empty()) << next.err;
  RunResult again = run_talverin(dir, {"--update", "--descriptions", "t.cfg"});
  EXPECT_EQ(again.status, 0) << again.out;
  for (const HandKept& kept : kHandKept) EXPECT_EQ(dir.read(kept.file), kept.after) << kept.file;
  EXPECT_EQ(again.err.find("is taken"), std::string::npos) << again.err;
}

TEST(DescriptionRun, ADryRunShowsEachLineBeforeAndAfterAndTheChoiceLimitsThem) {
  TempDir dir;
  lay_out_hand_kept(dir);
  RunResult dry = run_talverin(dir, {"--dry-run", "--update", "--descriptions", "t.cfg"});
  EXPECT_EQ(dry.status, 0) << dry.out;
  EXPECT_NE(dry.out.find(dry_run_text(
                "\n sqafix.cfg: 2 descriptions would be taken from the list (dry run):\n"
                "- EchoArea FIDONEWS F \"Old news\" -$m\n"
                "+ EchoArea FIDONEWS F \"The weekly news\" -$m\n"
                "-   EchoArea\tLINUX\t\tF   \"Old linux\"   ; mine\n"
                "+   EchoArea\tLINUX\t\tF   \"Linux 'and' BSD\"   ; mine\n")),
            std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find(dry_run_text(
                "\n areas.hpt: 2 descriptions would be taken from the list (dry run):\n"
                "- \t-d \"Old news\" -g F\n+ \t-d \"The weekly news\" -g F\n")),
            std::string::npos)
      << dry.out;
  EXPECT_NE(dry.err.find("talverin: 2 areas whose description would be taken from the list:\n"),
            std::string::npos)
      << dry.err;
  for (const HandKept& kept : kHandKept) EXPECT_EQ(dir.read(kept.file), kept.before) << kept.file;

  RunResult chosen =
      run_talverin(dir, {"--update", "--descriptions", "--area", "LINUX", "t.cfg"});
  EXPECT_EQ(chosen.status, 0) << chosen.out;
  std::string sqafix = kHandKept[0].before;
  sqafix.replace(sqafix.find("Old linux"), 9, "Linux 'and' BSD");
  EXPECT_EQ(dir.read("sqafix.cfg"), sqafix);
  EXPECT_EQ(dir.read("msgarea.ctl"), kHandKept[1].before);
}

TEST(DescriptionRun, ATakenDescriptionKeepsToWhatItsReaderReadsAndTheCutIsTold) {
  // A Desc line that a long text would make longer than the area compiler
  // reads, and a SKIP area, which is never touched.
  TempDir dir;
  std::string text = std::string(150, 'l');
  dir.write("t.cfg", kSettings + "DESC 1\r\nSKIP SYSOP\r\n");
  dir.write("areas.na", "LONG " + text + "\r\nSYSOP New\r\n");
  const std::string block = "MsgArea 1\r\n  Desc Old ; x\r\n  Tag LONG\r\n  Path /m/LONG\r\n"
                            "End MsgArea\r\nMsgArea 2\r\n  Desc Old\r\n  Tag SYSOP\r\n"
                            "  Path /m/SYSOP\r\nEnd MsgArea\r\n";
  dir.write("msgarea.ctl", block);
  dir.write("sqafix.cfg", "EchoArea LONG F \"Old\"\r\nEchoArea SYSOP F \"Old\"\r\n");
  RunResult run = run_talverin(dir, {"--update", "--descriptions", "t.cfg"});
  EXPECT_EQ(run.status, 0) << run.out;
  // "  Desc " and " ; x" leave 108 of the 119 bytes.
  std::string cut = block;
  cut.replace(cut.find("Old ; x"), 3, ("[Fido] " + text).substr(0, 108));
  EXPECT_EQ(dir.read("msgarea.ctl"), cut);
  EXPECT_EQ(dir.read("sqafix.cfg"), "EchoArea LONG F \"" + text + "\"\r\nEchoArea SYSOP F \"Old\"\r\n");
  EXPECT_NE(run.err.find("talverin: warning: Desc values cut so that their line has 119 "
                         "characters, the most the area compiler reads as one line: 1, first "
                         "\"LONG\" (line 1)"),
            std::string::npos)
      << run.err;
}

TEST(DescriptionRun, TakenDescriptionsWaitForEveryFileOfTheUpdate) {
  // A directory where the Maximus file should be: no file changes, and the
  // descriptions are told as differing, as without --descriptions.
  TempDir dir;
  lay_out_hand_kept(dir);
  std::filesystem::remove(dir.path() / "areas.toml");
  std::filesystem::create_directory(dir.path() / "areas.toml");
  RunResult run = run_talverin(dir, {"--update", "--descriptions", "t.cfg"});
  EXPECT_EQ(run.status, 1);
  for (const HandKept& kept : kHandKept) {
    if (std::string(kept.file) != "areas.toml") {
      EXPECT_EQ(dir.read(kept.file), kept.before) << kept.file;
    }
  }
  std::map<std::string, std::vector<std::string>> told = told_by_file(run.err);
  EXPECT_EQ(told["sqafix.cfg"],
            (std::vector<std::string>{"FIDONEWS \"Old news\" -> \"The weekly news\"",
                                      "LINUX \"Old linux\" -> \"Linux 'and' BSD\""}))
      << run.err;
  EXPECT_NE(unwrapped(run.err).find("talverin: no file was changed: areas.toml failed, and an "
                                    "update changes its files together\n"),
            std::string::npos)
      << run.err;
}

TEST(DescriptionRun, DescriptionsWorkWithUpdateOnly) {
  TempDir dir;
  lay_out_hand_kept(dir);
  RunResult run = run_talverin(dir, {"--descriptions", "t.cfg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "talverin: --descriptions works with --update only: talverin --update "
                     "--descriptions\n");
  for (const HandKept& kept : kHandKept) EXPECT_EQ(dir.read(kept.file), kept.before) << kept.file;
}

}  // namespace
