// End-to-end runs of --check: a configuration kept by hand, read as each
// program reads it, each fault told on a line of its own with its file and
// line; what talverin writes checks clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console_text.h"
#include "networks.h"
#include "run_tool.h"

namespace {

using Files = std::map<std::string, std::string>;

// Ties the file names the cases use to the settings keyword that names each as an output. A name
// missing here still gets written to the directory, but no line of t.cfg mentions it. The cases
// with more.inc depend on that: the run can reach that file through an Include line alone.
const std::map<std::string, std::string> kKeywords = {
    {"squish.cfg", "SQCFG"}, {"sqafix.cfg", "SQACFG"}, {"msgarea.ctl", "MSGCTL"},
    {"areas.hpt", "HPTCFG"}, {"areas.toml", "MAXAREAS"}};

// A directory with the files, settings that name those of them that are
// outputs, and a list of every tag the cases use.
void set_up(const TempDir& dir, const Files& files) {
  // These three lines open t.cfg in every case. The output keywords follow as the loop finds them,
  // so a case with squish.cfg alone adds "SQCFG squish.cfg" and leaves the other four outputs
  // unset.
  std::string settings = "BONE list.na\r\nSQPATH c:\\msg\\\r\nGROUP F\r\n";
  for (const auto& [name, text] : files) {
    dir.write(name, text);
    // A failed lookup is no mistake here: the file has been written already and simply gets no
    // settings line.
    auto keyword = kKeywords.find(name);
    if (keyword != kKeywords.end()) settings += keyword->second + " " + name + "\r\n";
  }
  dir.write("t.cfg", settings);
  // A case that declares a tag outside these four gets one more finding, that no list lists it.
  // OLDECHO is kept out of the list for that very case, so a new case should take its tags from
  // here.
  dir.write("list.na", "FIDONEWS News\r\nSYSOP Sysops\r\nGENERAL Chat\r\nLINUX Linux\r\n");
}

const std::string kSquish = "EchoArea FIDONEWS c:\\msg\\FIDONEWS\r\nEchoArea SYSOP c:\\msg\\SYSOP\r\n";
// Two blocks of four lines each: an appended block has its MsgArea line at 9 and the line after it
// at 10. Adding a line here shifts the line numbers in every finding that builds on it.
const std::string kCtl =
    " MsgArea 1\r\n Tag FIDONEWS\r\n Path c:\\msg\\FIDONEWS\r\n End MsgArea\r\n"
    " MsgArea 2\r\n Tag SYSOP\r\n Path c:\\msg\\SYSOP\r\n End MsgArea\r\n";

}  // namespace

// Each case holds exactly one fault, and the whole output is compared. A second finding, a missing
// one or another wording therefore fails the case, as does a change in the file name or line
// number.
TEST(Check, TellsEachFaultWithItsFileAndLineAndWhatTheProgramDoes) {
  struct Case {
    const char* what;
    Files files;
    // The finding without its line end; the loop adds that and the summary line.
    std::string finding;
    // Picks both the expected summary and the exit status, so it must agree with the "error:" or
    // "warning:" in the finding.
    bool error;
  };
  // With the 7 bytes of "c:\msg\" before it, this makes the word of 77 bytes that the finding
  // names, 14 more than the 63 allowed.
  const std::string long_word(70, 'X');
  // The sizes in the findings count whole lines or records. The SqaFix line is 18 bytes up to its
  // opening quote, 8,200 of description and the closing quote: 8,219. The Desc line is 6 + 120 =
  // 126. The Maximus area takes 1 for the leading NUL, 2 for the name, 1 for acs, 11 for the path,
  // 6 for the tag, 1,001 for the description, 1 for the origin and 3 for the unwritten strings:
  // 1,026.
  const Case cases[] = {
      {"a Squish tag twice with another path",
       {{"squish.cfg", kSquish + "EchoArea SYSOP c:\\msg\\SYSOP2\r\n"}},
       "squish.cfg:3: warning: SYSOP again (first at line 2): Squish warns and takes the later "
       "path",
       false},
      {"two tags on one base",
       {{"squish.cfg", kSquish + "EchoArea GENERAL c:\\msg\\fidonews\r\n"}},
       "squish.cfg:3: warning: GENERAL and FIDONEWS (line 1) share the message base "
       "c:\\msg\\fidonews: both echoes are tossed into one base",
       false},
      {"a word past the tosser's buffer, in an included file",
       {{"squish.cfg", kSquish + "Include more.inc\r\n"},
        {"more.inc", "EchoArea LINUX c:\\msg\\" + long_word + "\r\n"}},
       "more.inc:1: error: a word of 77 bytes (\"c:\\msg\\XXXXXXXXXXXXX...\"): Squish reads at most "
       "63 and runs over its buffer",
       true},
      {"an area after a Ctrl-Z",
       {{"squish.cfg", kSquish + "\x1a\r\nEchoArea LINUX c:\\msg\\LINUX\r\n"}},
       "squish.cfg:3: error: 1 EchoArea entry after a Ctrl-Z: its program stops reading there and "
       "never sees them",
       true},
      {"a SqaFix group of two letters",
       {{"sqafix.cfg", "EchoArea SYSOP FF \"Sysops\"\r\n"}},
       "sqafix.cfg:1: error: EchoArea SYSOP has the group \"FF\", not one letter A to Z: SqaFix "
       "stops at start-up",
       true},
      {"a quote inside a SqaFix description",
       {{"sqafix.cfg", "EchoArea SYSOP F \"The \"best\" sysops\"\r\n"}},
       "sqafix.cfg:1: error: EchoArea SYSOP has a \" inside its description: SqaFix stops at "
       "start-up",
       true},
      {"a SqaFix line past 8,189 bytes",
       {{"sqafix.cfg", "EchoArea SYSOP F \"" + std::string(8200, 'd') + "\"\r\n"}},
       "sqafix.cfg:1: error: a line of 8219 bytes: SqaFix reads 8,189 and takes the rest for a "
       "line of its own",
       true},
      {"a SqaFix area its Squish file does not declare itself",
       {{"squish.cfg", kSquish + "Include more.inc\r\n"},
        {"more.inc", "EchoArea GENERAL c:\\msg\\GENERAL\r\n"},
        {"sqafix.cfg", "SquishCfg squish.cfg\r\nEchoArea GENERAL F \"Chat\"\r\n"}},
       "sqafix.cfg:2: error: GENERAL is not declared by an EchoArea line of squish.cfg itself "
       "(only of a file it includes, which SqaFix does not read): SqaFix stops at start-up "
       "(\"Area GENERAL is not defined\")",
       true},
      {"a MsgArea name twice",
       {{"msgarea.ctl", kCtl + " MsgArea 1\r\n Tag GENERAL\r\n End MsgArea\r\n"}},
       "msgarea.ctl:9: warning: area name 1 again (first at line 1): the BBS has two areas of one "
       "name",
       false},
      {"a MsgArea.Ctl line past 119 bytes",
       {{"msgarea.ctl", kCtl + " MsgArea 3\r\n Desc " + std::string(120, 'd') + "\r\n End MsgArea\r\n"}},
       "msgarea.ctl:10: error: a line of 126 bytes: the area compiler reads 119 and breaks the "
       "rest into statements of their own",
       true},
      {"a ; in Desc",
       {{"msgarea.ctl", kCtl + " MsgArea 3\r\n Desc News; weekly\r\n End MsgArea\r\n"}},
       "msgarea.ctl:10: warning: a \";\" in Desc: the area compiler ends the description there, "
       "and the BBS shows \"News\"",
       false},
      {"a Husky tag twice in another case",
       {{"areas.hpt", "EchoArea SYSOP /msg/sysop\nEchoArea sysop /msg/sysop2\n"}},
       "areas.hpt:2: error: sysop again (first at line 1): the reader refuses the whole "
       "configuration: hpt tosses nothing",
       true},
      {"a Husky last line ending in a blank and a backslash",
       {{"areas.hpt", "EchoArea SYSOP /msg/sysop \\\n"}},
       "areas.hpt:1: error: the last line ends in a blank and \"\\\": the reader joins it to a "
       "next line there is none of, and crashes",
       true},
      {"a Maximus 4 area past the start-up record",
       {{"areas.toml", "[[area]]\nname = \"1\"\ntag = \"SYSOP\"\npath = \"/msg/sysop\"\n"
                       "description = \"" + std::string(1000, 'd') + "\"\n"}},
       "areas.toml:1: error: area 1 takes 1026 bytes of the 960 of the start-up record: start-up "
       "builds no area of the file",
       true},
      {"two Email areas",
       {{"areas.toml", "[[area]]\nname = \"1\"\nstyle = \"Email\"\n[[area]]\nname = \"2\"\n"
                       "style = \"Squish Email\"\n"}},
       "areas.toml:4: error: a second area of the Email style (the first at line 1): start-up "
       "stops",
       true},
      {"a division no division has",
       {{"areas.toml", "[[division]]\nkey = \"fido\"\n[[area]]\nname = \"1\"\ndivision = "
                       "\"fsx\"\n"}},
       "areas.toml:3: error: division \"fsx\", which no [[division]] has as its key: start-up "
       "drops the area without a word",
       true},
      {"a tossed area the BBS does not show",
       {{"squish.cfg", kSquish + "EchoArea LINUX c:\\msg\\LINUX\r\n"}, {"msgarea.ctl", kCtl}},
       "squish.cfg:3: warning: LINUX is tossed, but msgarea.ctl shows no such area: its mail is "
       "read by nobody",
       false},
      {"a BBS area no tosser feeds",
       {{"squish.cfg", kSquish},
        {"msgarea.ctl", kCtl + " MsgArea 3\r\n Tag LINUX\r\n Path c:\\msg\\LINUX\r\n End MsgArea\r\n"}},
       "msgarea.ctl:9: warning: LINUX is shown, but squish.cfg does not toss it: it never gets "
       "mail",
       false},
      {"the BBS showing another base than the tosser's",
       {{"areas.hpt", "EchoArea SYSOP /msg/sysop\n"},
        {"areas.toml", "[[area]]\nname = \"1\"\ntag = \"SYSOP\"\npath = \"/msg/Sysop\"\n"}},
       "areas.toml:1: warning: SYSOP shows /msg/Sysop, where areas.hpt tosses its mail into "
       "/msg/sysop: users read an empty area",
       false},
      {"an area no list lists",
       {{"squish.cfg", kSquish + "EchoArea OLDECHO c:\\msg\\OLDECHO\r\n"}},
       "squish.cfg: warning: 1 area that no list lists: OLDECHO", false},
  };
  for (const Case& c : cases) {
    // A new directory for each case, since a file left from the case before could add findings to
    // this one.
    TempDir dir;
    set_up(dir, c.files);
    // Taken after set_up, so that it holds the case's own files and t.cfg; the comparison at the
    // end then shows whether the check left anything behind.
    std::vector<std::string> before = dir.list();
    RunResult run = run_talverin(dir, {"--check", "t.cfg"});
    std::string count = c.error ? "1 error and 0 warnings" : "0 errors and 1 warning";
    EXPECT_EQ(run.out, c.finding + "\ntalverin: " + count + "\n") << c.what;
    // A warning alone leaves the status at 0; an error makes it 1.
    EXPECT_EQ(run.status, c.error ? 1 : 0) << c.what;
    EXPECT_EQ(dir.list(), before) << c.what;
  }
}

// Every file a plain run or an update writes, all five together, for three
// networks, gives no finding; nor does a leaf node's whose links it wrote.
// (A plain run writes a tag that two lists hold twice, as it warns, so its
// lists here hold each tag once.)
TEST(Check, WhatTalverinWritesChecksClean) {
  // The empty string stands for a plain run. It is never passed on as an argument, which is why
  // the options are filled only for a mode that is not empty.
  for (const char* mode : {"", "--update"}) {
    TempDir dir;
    write_networks(dir);
    if (*mode == '\0') dir.write("fsx.na", "% fsxNet\nFSX_GEN\t- General\nFSX_BBS BBS talk\n");
    std::vector<std::string> options;
    if (*mode != '\0') options.push_back(mode);
    // An ASSERT, since the steps after it read what this run wrote; a failure ends the test here
    // instead of giving misleading findings later.
    ASSERT_EQ(run_talverin(dir, with(options)).status, 0) << mode;
    // The list grows by one area after the first run, so the update that follows has something to
    // append to files that a plain run or an update wrote. Both ways of writing must then fit
    // together for the check to pass.
    dir.write("fido.na", dir.read("fido.na") + "LINUX Linux talk\r\n");
    ASSERT_EQ(run_talverin(dir, with({"--update"})).status, 0) << mode;
    RunResult run = run_talverin(dir, with({"--check"}));
    EXPECT_EQ(run.out, "talverin: the configuration is clean\n") << mode;
    EXPECT_EQ(run.status, 0) << mode;
  }
  // The shipped examples, written by a plain run and by an update.
  for (const char* mode : {"", "--update"}) {
    TempDir example;
    example.write("talverin.cfg", read_example("talverin.cfg"));
    example.write("fidonet.na", read_example("fidonet.na"));
    std::vector<std::string> args;
    if (*mode != '\0') args.push_back(mode);
    args.push_back("talverin.cfg");
    ASSERT_EQ(run_talverin(example, args).status, 0) << mode;
    RunResult checked = run_talverin(example, {"--check", "talverin.cfg"});
    EXPECT_EQ(checked.out, "talverin: the configuration is clean\n") << mode;
  }
  TempDir dir;
  write_networks(dir);
  // The same link list goes to the writing run and to the check, so that both work from the same
  // set of areas.
  dir.write("linked.txt", "FIDONEWS\r\nFSX_GEN\r\n");
  ASSERT_EQ(run_talverin(dir, with({"--areas-from", "linked.txt"})).status, 0);
  RunResult run = run_talverin(dir, with({"--check", "--areas-from", "linked.txt"}));
  // Only the areas the node did not link, which the lists list, are left.
  EXPECT_EQ(run.out, "talverin: the configuration is clean\n");
  // TQW_ADS joins the link list with no writing run in between, so the files do not have it yet.
  // It is the third line, hence linked.txt:3 in the finding.
  dir.write("linked.txt", "FIDONEWS\r\nFSX_GEN\r\nTQW_ADS\r\n");
  run = run_talverin(dir, with({"--check", "--areas-from", "linked.txt"}));
  EXPECT_EQ(run.out, "linked.txt:3: warning: TQW_ADS is linked, but no file configures it\n"
                     "talverin: 0 errors and 1 warning\n");
}

TEST(Check, AFileThatDoesNotExistIsToldAndAReadOnlyFolderGetsNothing) {
  TempDir dir;
  // The file is written first and then removed, because set_up names an output in t.cfg only when
  // it is given the file. The settings are left pointing at a file that is not there.
  set_up(dir, {{"squish.cfg", kSquish}});
  std::filesystem::remove(dir.path() / "squish.cfg");
  RunResult run = run_talverin(dir, {"--check", "t.cfg"});
  EXPECT_EQ(run.out, "squish.cfg: error: Squish config file: The file does not exist.\n"
                     "talverin: 1 error and 0 warnings\n");
  EXPECT_EQ(run.status, 1);

  // Writes t.cfg anew in the same directory, now naming both files, and brings squish.cfg back.
  // The pair agrees on tags and paths, so a clean result is expected.
  set_up(dir, {{"squish.cfg", kSquish}, {"msgarea.ctl", kCtl}});
  std::vector<std::string> before = dir.list();
  // Without write permission on the directory, no file can be created in it, so a check that
  // needed a temporary or lock file there would fail. Reading and entering it stay allowed.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
  run = run_talverin(dir, {"--check", "t.cfg"});
  // Given back right after the run, before anything is compared, so that the directory's entries
  // can be removed again whatever the outcome.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(run.out, "talverin: the configuration is clean\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.list(), before);
}

TEST(Check, TakesNoOptionThatWouldChangeAFile) {
  TempDir dir;
  set_up(dir, {{"squish.cfg", kSquish}});
  // Each option is tried alone beside --check, and all four must get the same refusal, which names
  // them together.
  for (const char* option : {"--update", "--dry-run", "--backup", "--quiet"}) {
    RunResult run = run_talverin(dir, {"--check", option, "t.cfg"});
    EXPECT_EQ(run.status, 1) << option;
    std::string told = "talverin: --check changes no file and takes no --update, --dry-run, "
                       "--quiet or --backup: talverin --check\n";
    // The runner keeps the line ends of what it takes for a dry run.
    EXPECT_EQ(run.out, std::string(option) == "--dry-run" ? dry_run_text(told) : told) << option;
  }
}
