// End-to-end runs of --update telling which descriptions the list has
// changed since a file got its area: in each file that holds one, under
// each DESC style, whether talverin wrote the old text or a sysop edited
// it. Nothing in the files changes.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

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

const std::vector<std::string> kFiles = {"sqafix.cfg", "msgarea.ctl", "areas.hpt", "areas.toml"};

// What the run's report names as differing, `TAG "held" -> "written"`, by
// file: a change that several files share is named once, with all of them.
std::map<std::string, std::vector<std::string>> told_by_file(const std::string& err) {
  std::map<std::string, std::vector<std::string>> told;
  std::istringstream lines(err);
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
    EXPECT_NE(run.err.find(report), std::string::npos) << mode << run.err;
  }
  // A choice leaves the others out.
  RunResult chosen = run_talverin(dir, {"--update", "--area", "PLAIN", "t.cfg"});
  EXPECT_EQ(chosen.err,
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

}  // namespace
