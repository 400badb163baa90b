// End-to-end runs of what each reader of the written files can take: a
// line the list makes too long is cut where the format allows, or its area
// is left out of that file, so that no outside text runs into another line
// or word of a reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_text.h"
#include "run_tool.h"

namespace {

// The expected lines built below repeat these values by hand: SQPATH starts each path, SQSTR ends
// the Squish line, GROUP and FLAGS stand in the SqaFix line, and DEFACS, DEFSTYLE and ORIGIN fill
// the MsgArea block. A change here needs the same change in those helpers. NUM1 100 and the three
// areas of kList make 103 the number of the next area.
const std::string kSettings =
    "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\nMSGCTL msgarea.ctl\r\n"
    "SQPATH c:\\max\\msg\r\nSQSTR -$\r\nGROUP F\r\nFLAGS +r\r\nMANS NUMBER\r\nNUM1 100\r\n"
    "DEFACS Transient\r\nDESC 1\r\nDEFSTYLE Squish Echo\r\nORIGIN . . Talverin Test BBS\r\n";

// A list as a hub sends it; the three areas get the numbers 100 to 102.
const std::string kList =
    "; HobbyNet echo list\r\n"
    "GENERAL General chat\r\n"
    "sysop\tSysops only\r\n"
    "Net.Mail.Test  Say \"hello\" here\r\n";

const std::string kPrefix = "talverin: warning: ";

// The text padded with spaces to `width` characters, or one space after it.
std::string padded(const std::string& text, std::size_t width) {
  // A text that already fills its column still gets one space, so two words never join: "EchoArea
  // " and a tag of 63 make 72 characters, past the column at 32, and the path then starts after
  // 73.
  return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

// The path starts after 32 characters and the SQSTR text after 56, as long as tag and path are
// short enough; a longer one pushes the rest to the right by padded's single space.
std::string squish_line(const std::string& tag, const std::string& base) {
  return padded(padded("EchoArea " + tag, 32) + "c:\\max\\msg\\" + base, 56) + "-$\r\n";
}

// For a short tag the quote stands after 40 characters, so the description starts after 41, and
// the closing quote, two spaces and "+r" add 5 more. The 9,000 character case counts on these two
// numbers.
std::string sqafix_line(const std::string& tag, const std::string& description) {
  return padded(padded("EchoArea " + tag, 32) + "F", 40) + "\"" + description + "\"  +r\r\n";
}

// Desc and Tag values both start after 17 characters. A line of at most 119 therefore leaves 102
// for the value, the number behind the description lengths in the cases below.
std::string block(int number, const std::string& desc, const std::string& tag,
                  const std::string& base) {
  return " MsgArea " + std::to_string(number) +
         "\r\n         ACS     Transient\r\n         Desc    " + desc +
         "\r\n         Style   Squish Echo\r\n         Tag     " + tag +
         "\r\n         Path    c:\\max\\msg\\" + base +
         "\r\n         Origin  . . Talverin Test BBS\r\n End MsgArea\r\n\r\n";
}

// Holds the bytes of the files and not their paths, so it stays usable once the directory of the
// run is out of scope.
struct Files {
  std::string squish;
  std::string sqafix;
  std::string msgarea;
};

// Each call makes a plain run in a directory of its own, so no file of one run can be taken up by
// the next. The run's status and output go to the caller through `run`, since the return value
// carries the files.
Files run_on(const std::string& settings, const std::string& bone, RunResult& run) {
  TempDir dir;
  dir.write("t.cfg", settings);
  dir.write("areas.na", bone);
  run = run_talverin(dir, {"t.cfg"});
  return {dir.read("squish.cfg"), dir.read("sqafix.cfg"), dir.read("msgarea.ctl")};
}

// One line added to the end of kList, with what it must add to each file. Because it comes last,
// its text can be compared as a plain suffix of the files made without it.
struct LimitCase {
  const char* name;
  std::string settings;  // after kSettings
  std::string line;      // the oversized line, last of the list
  // What each file gets of it; empty: the area is left out of that file.
  std::string squish;
  // The SqaFix line is left out together with the Squish one, since both depend on the same limit
  // on the tag; the MsgArea block has a limit of its own and can be there without them.
  std::string sqafix;
  std::string msgarea;
  std::vector<std::string> warnings;
};

// The three texts stop after "first " so that each case can add its own tag and line. The count of
// 1 is part of the match: the other areas of the list must not be caught by the limit.
const std::string kDescCut =
    kPrefix + "Desc values cut so that their line has 119 characters, the most the area "
              "compiler reads as one line: 1, first ";
const std::string kTosserLeftOut =
    kPrefix + "areas left out of the Squish and SqaFix files because their tag has 64 "
              "characters or more, more than Squish reads of a word: 1, first ";
const std::string kControlLeftOut =
    kPrefix + "areas left out of MsgArea.Ctl because their Tag or MsgArea line would have "
              "120 characters or more, which the area compiler reads in pieces: 1, first ";

TEST(LimitRun, EachFileGetsWhatItsReaderTakesAndNothingMore) {
  // This length fills a Desc line exactly, 17 + 102 = 119, so whatever follows it in the list is
  // cut to the last character.
  const std::string d102(102, 'd');
  const std::string e150(150, 'e');
  const std::string h9000(9000, 'h');
  // The two tags stand on either side of the tosser's limit: 63 characters are written everywhere
  // without a warning, 64 only to MsgArea.Ctl.
  const std::string t63(63, 'T');
  const std::string t64(64, 'T');
  const std::string b100(100, 'B');
  const std::string b120(120, 'b');
  const std::string n110(110, 'n');
  const LimitCase cases[] = {
      // A Desc tail would have set the area's access level.
      {"ACS injected after a description of 102", "", "INJECT " + d102 + " ACS Hidden",
       squish_line("INJECT", "INJECT"), sqafix_line("INJECT", d102 + " ACS Hidden"),
       block(103, d102, "INJECT", "INJECT"), {kDescCut + "\"INJECT\" (line 5)"}},
      {"long description after a prefix, tag and separator",
       "DESC 3\r\nDESCPREF [Fido]\r\nDESCMID -\r\n", "LONG.DESC " + e150,
       squish_line("LONG.DESC", "LONGDESC"), sqafix_line("LONG.DESC", e150),
       block(103, "[Fido] LONG.DESC - " + e150.substr(0, 83), "LONG.DESC", "LONGDESC"),
       {kDescCut + "\"LONG.DESC\" (line 5)"}},
      {"long tag as the description, after a prefix", "DESC 2\r\nDESCPREF [Fido]\r\n", b100,
       "", "", block(103, "[Fido] " + b100.substr(0, 95), b100, "BBBBBBBB"),
       {kTosserLeftOut + "\"" + b100.substr(0, 60) + "...\" (line 5)",
        kDescCut + "\"" + b100.substr(0, 60) + "...\" (line 5)"}},
      {"description of 9,000 for SqaFix", "", "HUGE " + h9000, squish_line("HUGE", "HUGE"),
       sqafix_line("HUGE", h9000.substr(0, 8189 - 41 - 5)),
       block(103, h9000.substr(0, 102), "HUGE", "HUGE"),
       {kPrefix + "SqaFix descriptions cut so that their line has 8,189 characters, the most "
                  "SqaFix reads: 1, first \"HUGE\" (line 5)",
        kDescCut + "\"HUGE\" (line 5)"}},
      {"tag of 63", "", t63 + " Sixty-three", squish_line(t63, "TTTTTTTT"),
       sqafix_line(t63, "Sixty-three"), block(103, "Sixty-three", t63, "TTTTTTTT"), {}},
      {"tag of 64", "", t64 + " Sixty-four", "", "",
       block(103, "Sixty-four", t64, "TTTTTTTT"),
       {kTosserLeftOut + "\"" + t64.substr(0, 60) + "...\" (line 5)"}},
      {"tag of 120", "", b120 + " Too long for all", "", "", "",
       {kTosserLeftOut + "\"" + b120.substr(0, 60) + "...\" (line 5)",
        kControlLeftOut + "\"" + b120.substr(0, 60) + "...\" (line 5)"}},
      {"named areas, tag of 110", "MANS NAME\r\n", n110 + " Named", "", "", "",
       {kTosserLeftOut + "\"" + n110.substr(0, 60) + "...\" (line 5)",
        kControlLeftOut + "\"" + n110.substr(0, 60) + "...\" (line 5)"}},
  };
  // The same settings are first run on the list without the oversized line. What that run writes
  // and warns is the base line, so a case states only the difference its one line makes.
  for (const LimitCase& c : cases) {
    RunResult clean_run;
    Files clean = run_on(kSettings + c.settings, kList, clean_run);
    ASSERT_EQ(clean_run.status, 0) << c.name;
    RunResult run;
    Files files = run_on(kSettings + c.settings, kList + c.line + "\r\n", run);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.out, clean_run.out) << c.name;
    // An empty expected text turns these checks into one that the file is byte for byte that of
    // the clean run.
    EXPECT_EQ(files.squish, clean.squish + c.squish) << c.name;
    EXPECT_EQ(files.sqafix, clean.sqafix + c.sqafix) << c.name;
    EXPECT_EQ(files.msgarea, clean.msgarea + c.msgarea) << c.name;
    for (const std::string& warning : c.warnings)
      EXPECT_NE(run.err.find(warning + "\n"), std::string::npos) << c.name << "\n" << run.err;
    // Nothing but those warnings was added.
    std::size_t lines = 0;
    // The comparison adds 1 for each line end and 0 otherwise. As each expected warning is one
    // line, a warning too many shows up in the total even though the searches above would miss it.
    for (char byte : run.err) lines += byte == '\n';
    std::size_t clean_lines = 0;
    for (char byte : clean_run.err) clean_lines += byte == '\n';
    EXPECT_EQ(lines, clean_lines + c.warnings.size()) << c.name << "\n" << run.err;
  }
}

TEST(LimitRun, TheInjectedBlockHoldsOnlyTheSettingsAccessLevel) {
  RunResult run;
  // An ordinary area follows the long one here, which shows that the cut line does not disturb
  // what is written after it.
  Files files = run_on(kSettings, kList + "INJECT " + std::string(102, 'd') +
                                      " ACS Hidden\r\nAFTER Next area\r\n", run);
  const std::string& ctl = files.msgarea;
  // If the block is missing, start is npos, and a search from there finds nothing either, so the
  // one assertion on `end` covers both.
  std::size_t start = ctl.find(" MsgArea 103\r\n");
  std::size_t end = ctl.find(" End MsgArea", start);
  ASSERT_NE(end, std::string::npos);
  std::string injected = ctl.substr(start, end - start);
  // The loop stops at each line that begins with a space and compares its first 12 characters,
  // nine spaces and "ACS". The word inside a description therefore does not count, only a line of
  // its own.
  std::size_t acs_lines = 0;
  for (std::size_t at = injected.find("\n "); at != std::string::npos;
       at = injected.find("\n ", at + 1))
    acs_lines += injected.compare(at + 1, 12, "         ACS") == 0;
  EXPECT_EQ(acs_lines, 1u);
  EXPECT_EQ(injected.find("Hidden"), std::string::npos);
  // Every line of the file fits in one read of the area compiler.
  for (std::size_t from = 0, to; (to = ctl.find("\r\n", from)) != std::string::npos; from = to + 2)
    EXPECT_LT(to - from, 120u) << ctl.substr(from, to - from);
  // AFTER gets the number right after 103, so the cut area used up one number and no more.
  EXPECT_NE(ctl.find(" MsgArea 104\r\n"), std::string::npos);
}

TEST(LimitRun, UpdateAndDryRunLeaveOutTheSameAreasOnce) {
  // The three lines take the three ways out: the tag of 70 goes to MsgArea.Ctl alone, since 17 +
  // 70 fits its line, the tag of 120 goes nowhere, and CUT goes to every file with a shortened
  // description.
  const std::string oversized = std::string(70, 'L') + " Tosser cannot read it\r\n" +
                                std::string(120, 'X') + " Nobody can read it\r\n" +
                                "CUT " + std::string(200, 'c') + "\r\n";
  RunResult plain;
  // A plain run over the whole list gives the bytes that the update must reach in two steps, first
  // from kList and then from the added lines.
  Files expected = run_on(kSettings, kList + oversized, plain);
  ASSERT_EQ(plain.status, 0);

  TempDir dir;
  dir.write("t.cfg", kSettings);
  dir.write("areas.na", kList);
  ASSERT_EQ(run_talverin(dir, {"t.cfg"}).status, 0);
  // Its size marks where the second week's blocks begin in expected.msgarea, which works because
  // kList is the start of the longer list and the areas keep its order.
  std::string before = dir.read("msgarea.ctl");
  dir.write("areas.na", kList + oversized);

  // The dry run counts and shows only what the update then writes.
  RunResult dry = run_talverin(dir, {"--dry-run", "--update", "t.cfg"});
  EXPECT_EQ(dry.status, 0);
  // One area for Squish, which is CUT, but two for MsgArea.Ctl, which also takes the tag of 70.
  EXPECT_NE(dry.out.find(dry_run_text("\n squish.cfg: 1 area would be appended (dry run):\n")),
            std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find(dry_run_text("\n msgarea.ctl: 2 areas would be appended (dry run):\n") +
                         expected.msgarea.substr(before.size())),
            std::string::npos)
      << dry.out;

  RunResult update = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(update.status, 0);
  EXPECT_EQ(dir.read("squish.cfg"), expected.squish);
  EXPECT_EQ(dir.read("sqafix.cfg"), expected.sqafix);
  EXPECT_EQ(dir.read("msgarea.ctl"), expected.msgarea);
  // An area some files take and others cannot is told apart from the fully new one. The text is
  // unwrapped first because a list of names may be broken over lines.
  EXPECT_NE(unwrapped(update.err)
                .find("talverin: 1 new area: CUT\ntalverin: 1 new area not in squish.cfg and "
                      "sqafix.cfg, whose readers cannot take it: " +
                      std::string(60, 'L') + "...\n"),
            std::string::npos)
      << update.err;
  // The warning counts both tags over the limit, the 70 and the 120, and names the first in list
  // order.
  EXPECT_NE(update.err.find(kPrefix + "areas left out of the Squish and SqaFix files because "
                                      "their tag has 64 characters or more, more than Squish "
                                      "reads of a word: 2, first \"" +
                            std::string(60, 'L') + "...\" (line 5)\n"),
            std::string::npos)
      << update.err;

  // Next week the areas left out are neither new nor gone, and no byte
  // changes.
  RunResult again = run_talverin(dir, {"--update", "t.cfg"});
  // The left out areas are still missing from the files, so a plain comparison with the list would
  // report them each week; the run must stay silent about them instead.
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err.find("new area"), std::string::npos) << again.err;
  EXPECT_EQ(again.err.find("no list lists"), std::string::npos) << again.err;
  EXPECT_EQ(dir.read("squish.cfg"), expected.squish);
  EXPECT_EQ(dir.read("sqafix.cfg"), expected.sqafix);
  EXPECT_EQ(dir.read("msgarea.ctl"), expected.msgarea);
}

}  // namespace
