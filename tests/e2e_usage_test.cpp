// End-to-end runs of the help and version texts and of the warnings on
// standard error.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "console_text.h"
#include "run_tool.h"

namespace {

// Each spelling of the help option runs in the same directory, so a file left by one of them is
// seen by the check on the directory at the end.
TEST(UsageRun, HelpListsEveryKeyword) {
  TempDir dir;
  for (const char* argument : {"--help", "-h", "/?"}) {
    RunResult run = run_talverin(dir, {argument});
    EXPECT_EQ(run.status, 0) << argument;
    EXPECT_EQ(run.err, "") << argument;
    // With a start position of 0, rfind can match at the very beginning alone, so a result of 0
    // means that the output opens with this usage text. Text printed before it would give npos.
    EXPECT_EQ(run.out.rfind("Usage: talverin [--update [--descriptions]] [--dry-run] [--quiet] "
                            "[--backup]\n"
                            "                [--area PATTERN]... [--areas-from FILE]... "
                            "[settings-file]...\n",
                            0),
              0u)
        << argument;
    // The Windows build names its own files, and the scheduled task.
    for (const char* word : {under_runner() ? "README.txt" : "man talverin",
                             under_runner() ? "scheduled task" : "cron"})
      EXPECT_NE(run.out.find(word), std::string::npos) << argument << " " << word;
    // The blanks around a keyword are part of what is looked for: they make it a word of its own.
    // Without the trailing one, "  DESC" would be found in "  DESCPREF" or "  DESCMID", and a help
    // text that lost DESC would still pass.
    for (const char* word :
         {"TALVERIN.CFG", "--update", "--descriptions", "--dry-run", "--quiet",
          "  --backup ",
          "--area PATTERN",
          "--areas-from FILE", "  BONE ", "  SQCFG ", "  SQACFG ",
          "  MSGCTL ", "  SQPATH ", "  SQSTR ", "  GROUP ", "  FLAGS ", "  MANS ",
          "  NUM1 ", "  DEFACS ", "  DESC ", "  DESCPREF ", "  DESCMID ",
          "  DEFSTYLE ", "  ORIGIN ", "  HPTCFG ", "  HPTSTR ", "  MAXAREAS ", "  MAXDIV ",
          "  SKIP ", "  KEEP "})
      EXPECT_NE(run.out.find(word), std::string::npos) << argument << " " << word;
  }
  // Help must leave no file behind, whichever way it was asked for.
  EXPECT_TRUE(dir.list().empty());
}

TEST(UsageRun, TheHelpEndsItsLinesAsTheHostDoesInEveryMode) {
  TempDir dir;
  // This text serves as the reference: run_talverin hands it over with LF line ends, and the dry
  // run's text below is compared with it after conversion.
  RunResult help = run_talverin(dir, {"--help"});
  RunResult dry_help = run_talverin(dir, {"-n", "--help"});
  RunResult dry_version = run_talverin(dir, {"--dry-run", "--version"});
  // The console text of a dry run comes as the host wrote it, every other
  // as LF alone.
  auto as_host_writes = [](const std::string& text) {
    // Off Windows the two forms are the same, so the dry run has to print exactly what the plain
    // one does.
    if (!under_runner()) return text;
    std::string host;
    // Puts a CR before each LF and copies the other characters: "a\nb" becomes "a\r\nb". The input
    // must hold LF alone, since a CR LF in it would come out as CR CR LF.
    for (char c : text) host += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return host;
  };
  EXPECT_EQ(dry_help.out, as_host_writes(help.out));
  // TALVERIN_VERSION has to be a string literal, because it is joined to its neighbours at compile
  // time.
  EXPECT_EQ(dry_version.out, as_host_writes("talverin " TALVERIN_VERSION "\n"));
  EXPECT_EQ(dry_help.status, 0);
}

TEST(UsageRun, Version) {
  TempDir dir;
  RunResult run = run_talverin(dir, {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "talverin " TALVERIN_VERSION "\n");
}

// A file that exists under the given name goes before the option of that name. Both names are
// options elsewhere in these tests, so without the files the same arguments would print the help
// or the version.
TEST(UsageRun, ASettingsFileNamedLikeAnOptionIsRead) {
  TempDir dir;
  dir.write("areas.na", "GENERAL General chat\r\n");
  for (const char* name : {"-h", "--version"}) {
    dir.write(name, "BONE areas.na\r\nSQACFG out.cfg\r\nGROUP A\r\n");
    RunResult run = run_talverin(dir, {name});
    // The message about out.cfg proves that the settings were read; help or version text here
    // would mean that the option won.
    EXPECT_EQ(run.out, written("out.cfg")) << name;
    EXPECT_EQ(run.status, 0) << name;
  }
}

TEST(UsageRun, TheDefaultSettingsFileIsFoundInAnyLetterCase) {
  TempDir dir;
  dir.write("areas.na", "GENERAL General chat\r\n");
  dir.write("talverin.cfg", "BONE areas.na\r\nSQACFG out.cfg\r\nGROUP A\r\n");
  // Without arguments the tool looks for TALVERIN.CFG, and the directory holds that name in lower
  // case, so this run depends on the search without regard to case.
  RunResult one = run_talverin(dir, {});
  EXPECT_EQ(one.out, written("out.cfg"));
  EXPECT_EQ(one.status, 0);
  // Named on the command line, a file is taken as named.
  RunResult named = run_talverin(dir, {"Talverin.CFG"});
  // Where file names differ by case, "Talverin.CFG" is not the "talverin.cfg" on disk and the run
  // fails. On Windows both name the same file, so the outcome is not checked there.
  if (!under_runner()) {
    EXPECT_EQ(named.out, "\nERROR!\nCould not find config file \"Talverin.CFG\"!");
    EXPECT_EQ(named.status, 1);
  }

  // Windows finds one of two such names by itself.
  if (under_runner()) return;
  // Neither file is spelled TALVERIN.CFG, so neither has a better claim. This one writes other.cfg
  // instead of out.cfg, which tells afterwards whether it was read.
  dir.write("Talverin.Cfg", "BONE areas.na\r\nSQACFG other.cfg\r\nGROUP A\r\n");
  RunResult two = run_talverin(dir, {});
  // The candidates are listed in byte order, in which "T" comes before "t", so the message does
  // not depend on the order in which the directory returns them. The text ends without a line end,
  // as this is not an update.
  EXPECT_EQ(two.out, "\nERROR!\nCould not find config file \"TALVERIN.CFG\"!\nFiles of that name "
                     "in other letter cases: \"Talverin.Cfg\", \"talverin.cfg\"; name the one "
                     "to read on the command line.");
  EXPECT_EQ(two.status, 1);
  // out.cfg exists since the first run and can prove nothing here; other.cfg would exist only if
  // the second file had been read.
  EXPECT_FALSE(dir.exists("other.cfg"));
}

// The runs share one directory and go in the order of the list, so the update meets the files that
// the plain run before it left there.
TEST(Console, EveryLineEndsAsTheHostEndsALine) {
  TempDir dir;
  // These settings are chosen to fill both streams: SQACFG points into a directory that does not
  // exist, which gives an error, and the misspelt SQFCG gives a warning on standard error.
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG nodir/sqafix.cfg\r\nGROUP A\r\n"
                     "SQPATH c:\\msg\\\r\nSQFCG typo\r\n");
  dir.write("areas.na", "GENERAL General chat\r\n");
  RunOptions as_written;
  // Without this the line ends would reach the test as LF alone for runs other than dry ones, and
  // the checks below could not tell the hosts apart.
  as_written.as_written = true;
  // Help, a plain run, a dry run, an update, a quiet dry run and an option without its value: each
  // takes a different way to the console.
  const std::vector<std::vector<std::string>> runs = {
      {"--help"}, {"t.cfg"}, {"--dry-run", "t.cfg"}, {"--update", "t.cfg"},
      {"--quiet", "--dry-run", "t.cfg"}, {"--area"}};
  for (const std::vector<std::string>& args : runs) {
    RunResult run = run_talverin(dir, args, as_written);
    // The first argument labels a failure. It also picks out the update and the quiet run further
    // down, so those options must stay first in their lists.
    std::string name = args[0];
    for (const std::string* text : {&run.out, &run.err}) {
      // On Windows CR LF, on other hosts LF; the dry run's Squish lines
      // are the file's CR LF on both.
      for (std::size_t at = text->find('\n'); under_runner() && at != std::string::npos;
           at = text->find('\n', at + 1)) {
        // The test for at > 0 comes first because a text may begin with its LF, as error messages
        // do before conversion; reading the character before it would then be out of range.
        EXPECT_TRUE(at > 0 && (*text)[at - 1] == '\r') << name << *text;
      }
      // All the arguments are searched, as --dry-run stands second in the quiet run. Dry runs are
      // left out of the CR check because the file lines they print carry CR LF on each host.
      bool dry = std::find(args.begin(), args.end(), "--dry-run") != args.end();
      if (!under_runner() && !dry) {
        EXPECT_EQ(text->find('\r'), std::string::npos) << name << *text;
      }
    }
    // An update, and a quiet run, end their last line on both streams.
    if (args[0] == "--update" || args[0] == "--quiet") {
      // One stream at least must hold text. If both were empty, the check of the last line below
      // would pass without having looked at anything.
      EXPECT_FALSE(run.out.empty() && run.err.empty()) << name;
      for (const std::string* text : {&run.out, &run.err})
        EXPECT_TRUE(text->empty() || text->back() == '\n') << name << *text;
    }
  }
}

// An argument that is neither a known option nor an existing file is treated as the name of a
// settings file, so the error on standard output speaks of a file and the hint about options goes
// to standard error.
TEST(UsageRun, AMistypedOptionIsPointedToHelp) {
  TempDir dir;
  RunResult typo = run_talverin(dir, {"--updat"});
  // This text has no final line end, which is why the hint on the other stream starts with one of
  // its own.
  EXPECT_EQ(typo.out, "\nERROR!\nCould not find config file \"--updat\"!");
  // Its own line, where the two streams meet in one file.
  EXPECT_EQ(typo.err, "\ntalverin: \"--updat\" is not an option; talverin --help lists them\n");
  EXPECT_EQ(typo.status, 1);
  // An update's output ends with a line end.
  RunResult missing = run_talverin(dir, {"-u", "missing.cfg"});
  // The message is the same as for the mistyped option except for its closing line end, which
  // comes from the update mode.
  EXPECT_EQ(missing.out, "\nERROR!\nCould not find config file \"missing.cfg\"!\n");
  // The name does not begin with a dash, so it is not taken for a mistyped option and no hint is
  // given.
  EXPECT_EQ(missing.err, "");
}

// A console that cannot be written loses the text that says how the run
// went: the run fails and says so on standard error, whatever it was.
TEST(UsageRun, AConsoleThatCannotBeWrittenFailsTheRunWithALineOnTheOtherStream) {
  // /dev/full is a Linux device on which every write fails as if the disk were full. A host
  // without it has no simple way to make the console fail, so the test is skipped there.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const std::string told = "talverin: could not write to standard output\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Tells whether sq.cfg must exist after the run. The plain run writes it even though its
    // console text is lost: the failure changes the exit status and does not take the file back.
    bool writes_squish;
  };
  // Both successful and failing runs are covered, so the line on standard error must not depend on
  // how the run would have ended with a working console.
  const Case cases[] = {
      {"help", {"--help"}, false},
      {"plain run", {"t.cfg"}, true},
      {"dry run", {"--dry-run", "t.cfg"}, false},
      {"missing settings", {"missing.cfg"}, false},
      {"option without its value", {"--area"}, false},
  };
  for (const Case& c : cases) {
    // A new directory for each case keeps the sq.cfg of the plain run from being found by the
    // cases after it.
    TempDir dir;
    dir.write("t.cfg", "BONE a.na\r\nSQCFG sq.cfg\r\nSQPATH c:\\msg\\\r\n");
    dir.write("a.na", "FIDONEWS The news\r\n");
    RunOptions to_full_device;
    to_full_device.standard_output = "/dev/full";
    RunResult run = run_talverin(dir, c.args, to_full_device);
    EXPECT_EQ(run.status, 1) << c.name;
    // The line must be all there is on standard error. The settings above therefore have to be
    // free of warnings; a GROUP warning or a clash of tags would break the comparison.
    EXPECT_EQ(run.err, told) << c.name;
    EXPECT_EQ(dir.exists("sq.cfg"), c.writes_squish) << c.name;
  }
}

// One row of the warning table: the files to write and the exact text expected on standard error.
// An empty err means that the settings must raise no warning at all.
struct WarningCase {
  const char* name;
  std::string settings;  // BONE areas.na comes first
  std::string bone;
  std::string err;
};

// The two constants below are built from this one at start-up, in the order of their definition,
// so it has to stay above them.
const std::string kPrefix = "talverin: warning: ";
// Fits cases with exactly one clash. The wording changes with the number, "1 area shares" against
// "25 areas share", so the case with many clashes spells out its own summary.
const std::string kClashSummary =
    kPrefix + "1 area shares the message base of an earlier area; a run with --update gives "
              "each new area a base of its own\n";
const std::string kEightBit =
    kPrefix + "tags with bytes outside printable ASCII, which the other systems that match "
              "areas by tag may read in another code page: ";

// Standard error is compared as a whole, so a case fixes the wording, the number and the order of
// its warnings. Adding a warning to the tool can therefore fail a case that was written for
// another one.
TEST(WarningRun, WarnsOnStandardErrorOnly) {
  // This is the longest line that gives no warning. The "long control file line" case adds one
  // more "o", which makes 120 characters and reaches the limit.
  const std::string origin_119 = ". . " + std::string(98, 'o');  // 17 + 102: 119 characters
  // At 64 characters this is the shortest tag that is left out; the "clean" case holds one of 63
  // from the other side of the limit. The "long tag" case uses it and a longer one, hence the
  // count of 2.
  const std::string long_tag(64, 't');
  // Two characters and 62 make 64, just at the limit for a word. Its first 56 also serve as an
  // SQPATH: with a backslash and "GENERAL" that is 56 + 1 + 7 = 64, which warns, while the area
  // "A" gives 58 and does not.
  const std::string word_64 = "-a" + std::string(62, '9');
  // With "EchoArea", a tag padded to 32 columns, a group padded to 40 and
  // two quotes: 8,190 characters.
  const std::string flags_8146 = "+r" + std::string(8144, 'x');
  std::string many_clashes;  // X.Y, X..Y, ...: 26 tags with the short name XY
  // The tag with n dots stands on line n. All 26 differ as tags but lose their dots in the short
  // name; the first keeps its base, and the 25 others clash with it.
  for (int dots = 1; dots <= 26; ++dots) many_clashes += "X" + std::string(dots, '.') + "Y\r\n";
  std::string clash_lines;
  for (int dots = 2; dots <= 21; ++dots)
    clash_lines += kPrefix + "areas \"X.Y\" (line 1) and \"X" + std::string(dots, '.') +
                   "Y\" (line " + std::to_string(dots) + ") share the message base \"XY\"\n";
  const WarningCase cases[] = {
      {"clean", "SQCFG s.cfg\r\nSQACFG f.cfg\r\nMSGCTL m.ctl\r\nGROUP A\r\nMANS NUMBER\r\n"
                "SQPATH /var/msg/\r\nORIGIN " + origin_119 + "\r\n",
       "GENERAL chat\r\nNet.Mail.Test x\r\n" + std::string(63, 't') + "\r\n", ""},
      {"network addresses in the origin",
       "MSGCTL m.ctl\r\nMANS NUMBER\r\nORIGIN 2:5020/1 1:2/3.4 My BBS\r\n", "A\r\n", ""},
      {"repeated tag", "SQCFG s.cfg\r\nSQPATH c:\\msg\r\n",
       "GENERAL a\r\n\r\nSYSOP b\r\ngeneral c\r\nGeneral d\r\n",
       kPrefix + "tags that repeat an earlier tag of the bone file, compared without case as "
                 "Squish and SqaFix compare them: 2, first \"general\" (line 4) repeats "
                 "\"GENERAL\" (line 1)\n"},
      {"repeated tag, SqaFix alone", "SQACFG f.cfg\r\nGROUP A\r\n", "; list\r\nA x\r\nB y\r\na z\r\n",
       kPrefix + "tags that repeat an earlier tag of the bone file, compared without case as "
                 "Squish and SqaFix compare them: 1, first \"a\" (line 4) repeats \"A\" (line 2)\n"},
      {"clash and repeat of long tags", "SQCFG s.cfg\r\n",
       "Net.Mail.Test a\r\nNETMAIL.TEST b\r\nnet.mail.test c\r\n",
       kPrefix + "tags that repeat an earlier tag of the bone file, compared without case as "
                 "Squish and SqaFix compare them: 1, first \"net.mail.test\" (line 3) repeats "
                 "\"Net.Mail.Test\" (line 1)\n" +
           kPrefix + "areas \"Net.Mail.Test\" (line 1) and \"NETMAIL.TEST\" (line 2) share the "
                     "message base \"NTMLTST\"\n" +
           kPrefix + "1 area shares the message base of an earlier area; a run with --update "
                     "gives each new area a base of its own\n"},
      {"clash in MsgArea.Ctl alone", "MSGCTL m.ctl\r\nMANS NUMBER\r\nORIGIN . . BBS\r\n",
       "A.BC a\r\nAB.C b\r\n",
       kPrefix + "areas \"A.BC\" (line 1) and \"AB.C\" (line 2) share the message base \"ABC\"\n" +
           kClashSummary},
      {"clash when Squish cannot write",
       "SQCFG nodir/s.cfg\r\nMSGCTL m.ctl\r\nMANS NUMBER\r\nORIGIN . . BBS\r\n",
       "A.BC a\r\nAB.C b\r\n",
       kPrefix + "areas \"A.BC\" (line 1) and \"AB.C\" (line 2) share the message base \"ABC\"\n" +
           kClashSummary},
      {"twenty clash lines at most", "SQCFG s.cfg\r\n", many_clashes,
       clash_lines + kPrefix + "25 areas share the message base of an earlier area (the first 20 "
                               "shown); a run with --update gives each new area a base of its own\n"},
      {"long tag", "SQCFG s.cfg\r\n", "A\r\n" + long_tag + " d\r\n" + long_tag + "x\r\n",
       kPrefix + "areas left out of the Squish and SqaFix files because their tag has 64 "
                 "characters or more, more than Squish reads of a word: 2, first \"" +
           std::string(60, 't') + "...\" (line 2)\n"},
      {"short names DOS cannot use", "SQCFG s.cfg\r\n",
       "GENERAL\r\nCON console\r\nlpt1\r\nA*B\r\n/aeiouaeiou\r\n\x1b[2J\r\n",
       kEightBit + "1, first \"\\x1b[2J\" (line 6)\n" + kPrefix + "short names that DOS cannot use as a file name (a device name, or a character "
                 "DOS forbids): 5, first \"CON\" of \"CON\" (line 2)\n"},
      // A CSI in its UTF-8 form, which a UTF-8 terminal obeys.
      {"terminal bytes are escaped", "MSGCTL m.ctl\r\nORIGIN . . BBS\r\n",
       "\x1b[2J.\xc2\x9b" "1m\r\n",
       kEightBit + "1, first \"\\x1b[2J.\\xc2\\x9b1m\" (line 1)\n" + kPrefix +
           "short names that DOS cannot use as a file name (a device name, or a character "
           "DOS forbids): 1, first \"\\x1b[2J\\xc2\\x9b1m\" of \"\\x1b[2J.\\xc2\\x9b1m\" (line 1)\n" +
           kPrefix + "message area names with \".\" or longer than 64 characters, which the area "
                     "compiler rejects: 1, first \"\\x1b[2J.\\xc2\\x9b1m\" (line 1); MANS NUMBER "
                     "numbers the areas instead\n"},
      {"tags in a code page", "SQCFG s.cfg\r\n",
       "; DOS code page 437\r\nK\x84SE Cheese\r\nGENERAL\r\nCAF\x82 Caf\x82\r\nTAB\x7f\r\n",
       kEightBit + "3, first \"K\x84SE\" (line 2)\n"},
      {"lower-case group", "SQACFG f.cfg\r\nGROUP a\r\n", "A\r\n",
       kPrefix + "GROUP \"a\" is not a single letter A to Z, which SqaFix rejects\n"},
      {"empty group", "SQACFG f.cfg\r\n", "A\r\n",
       kPrefix + "GROUP \"\" is not a single letter A to Z, which SqaFix rejects\n"},
      {"named areas", "MSGCTL m.ctl\r\nORIGIN . . BBS\r\n", "GENERAL a\r\nA.B b\r\nC.D c\r\n",
       kPrefix + "message area names with \".\" or longer than 64 characters, which the area "
                 "compiler rejects: 2, first \"A.B\" (line 2); MANS NUMBER numbers the areas "
                 "instead\n"},
      {"long control file line", "MSGCTL m.ctl\r\nMANS NUMBER\r\nORIGIN " + origin_119 + "o\r\n",
       "A\r\nB\r\n",
       kPrefix + "MsgArea.Ctl lines of 120 characters or more, which the area compiler reads "
                 "in pieces: 2, first Origin line of \"A\" (line 1)\n"},
      {"comment in Desc", "MSGCTL m.ctl\r\nMANS NUMBER\r\nDESC 1\r\nORIGIN . . BBS\r\n",
       "A plain\r\nB semi;colon\r\nC 100%\r\n",
       kPrefix + "Desc or Origin values with \";\" or \"%\", where the area compiler drops the "
                 "rest as a comment: 2, first Desc of \"B\" (line 2)\n"},
      {"Desc not written", "MSGCTL m.ctl\r\nMANS NUMBER\r\nDESC 2\r\nORIGIN . . BBS\r\n",
       "B semi;colon\r\n", ""},
      {"origin without addresses", "MSGCTL m.ctl\r\nMANS NUMBER\r\nORIGIN My BBS\r\n", "A\r\n",
       kPrefix + "ORIGIN \"My BBS\" does not begin with two addresses, each \".\" or a network "
                 "address: the area compiler warns about every block and drops the origin; "
                 "write it as \". . My BBS\"\n"},
      {"origin with one address", "MSGCTL m.ctl\r\nMANS NUMBER\r\nORIGIN . My BBS\r\n", "A\r\n",
       kPrefix + "ORIGIN \". My BBS\" does not begin with two addresses, each \".\" or a network "
                 "address: the area compiler warns about every block and drops the origin; "
                 "write it as \". . . My BBS\"\n"},
      {"settings lines that set nothing",
       "; a comment\r\n\r\nSQFCG s.cfg\r\nSQCFG\ts.cfg\r\n SQACFG f.cfg\r\nMSGCTL\r\n"
       "DESCX 3\r\nsqcfg s.cfg\r\n",
       "A\r\n",
       kPrefix + "t.cfg line 4: \"SQFCG\" is not a keyword; the line sets nothing\n" +
           kPrefix + "t.cfg line 5: \"SQCFG\\x09s.cfg\" is not a keyword; the line sets nothing "
                     "(a tab does not separate a keyword from its value; use one space)\n" +
           kPrefix + "t.cfg line 6: \"\" is not a keyword; the line sets nothing (the line "
                     "begins with a space)\n" +
           kPrefix + "t.cfg line 7: \"MSGCTL\" has no space and value after it; the line sets "
                     "nothing\n" +
           kPrefix + "t.cfg line 8: \"DESCX\" is not a keyword; the line sets nothing\n"},
      {"file names ending in a blank",
       "SQCFG s.cfg \r\nSQACFG f.cfg\t\r\nGROUP A\r\nMSGCTL m.ctl\r\nMANS NUMBER\r\n"
       "ORIGIN . . BBS\r\n",
       "A\r\n",
       kPrefix + "SQCFG \"s.cfg \" ends in a space, which becomes part of the file name\n" +
           kPrefix + "SQACFG \"f.cfg\\x09\" ends in a tab, which becomes part of the file name\n"},
      {"SQSTR word longer than Squish reads", "SQCFG s.cfg\r\nSQSTR -$ " + word_64 + "\r\n",
       "A\r\n",
       kPrefix + "SQSTR holds the word \"" + word_64.substr(0, 60) + "...\" of 64 characters or "
                 "more, more than Squish reads of a word\n"},
      {"base paths longer than Squish reads", "SQCFG s.cfg\r\nSQPATH " + word_64.substr(0, 56) +
                                                   "\\\r\n",
       "GENERAL\r\nA\r\n",
       kPrefix + "message base paths of 64 characters or more in the Squish file, more than "
                 "Squish reads of a word: 1, first \"" + word_64.substr(0, 56) + "\\GEN...\" of "
                 "\"GENERAL\" (line 1); use a shorter SQPATH\n"},
      {"SqaFix line that FLAGS make too long", "SQACFG f.cfg\r\nGROUP A\r\nFLAGS " + flags_8146 +
                                                    "\r\n",
       "GENERAL\r\nA.LONG.TAG General chat\r\n",
       kPrefix + "SqaFix lines longer than 8,189 characters without their description, which "
                 "SqaFix refuses with the whole file: 2, first \"GENERAL\" (line 1); shorten "
                 "GROUP or FLAGS\n"},
      {"Husky settings that the reader would run or cut",
       "HPTCFG h.hpt\r\nSQPATH /msg/\r\nHPTSTR -a 2:5020/1 `id` # uplink\r\n", "A\r\n",
       kPrefix + "HPTSTR \"-a 2:5020/1 `id` # uplink\" holds a backtick, which the Husky "
                 "reader runs as a shell command\n"},
      {"Husky lines without a directory", "HPTCFG h.hpt\r\nHPTSTR -a 2:5020/1\r\n", "A\r\n",
       kPrefix + "SQPATH is empty: the Husky lines name message bases without a directory, "
                 "which the Husky reader calls a missing path\n"},
      {"a value after two blanks", "SQCFG s.cfg\r\nSQPATH  C:\\Msg\\\r\n", "A\r\n",
       kPrefix + "SQPATH \" C:\\Msg\\\" begins with a space, which becomes part of the name: "
                 "write one space after the keyword\n"},
      {"UTF-8 text for the DOS programs",
       "MSGCTL m.ctl\r\nMANS NUMBER\r\nORIGIN . . Caf\xc3\xa9\r\n", "A\r\n",
       kPrefix + "ORIGIN \". . Caf\xc3\xa9\" holds UTF-8 text, which the DOS programs show as "
                 "two or more characters for each letter past ASCII: save the settings file in "
                 "their code page (CP437 or CP850)\n"},
      {"mixed SQPATH", "SQCFG s.cfg\r\nSQPATH /var/msg\r\n", "A\r\n",
       kPrefix + "SQPATH \"/var/msg\" holds \"/\" but ends in neither \"/\" nor \"\\\"; the \"\\\" "
                 "added to it makes a mixed path: end it in \"/\"\n"},
  };
  for (const WarningCase& c : cases) {
    TempDir dir;
    dir.write("t.cfg", "BONE areas.na\r\n" + c.settings);
    dir.write("areas.na", c.bone);
    RunResult run = run_talverin(dir, {"t.cfg"});
    EXPECT_EQ(run.err, c.err) << c.name;
    // Warnings change neither the console messages nor the exit status.
    // Windows drops a blank at the end of a file name, or refuses the name.
    bool blank_ended = c.settings.find(".cfg \r") != std::string::npos;
    // Standard error has been compared by now; what is skipped is the console text and the exit
    // status, which depend on how Windows treats such a name.
    if (blank_ended && under_runner()) continue;
    // The directory "nodir" is not created, so a case that names it has a file that cannot be
    // written. Using that word in the settings of another case would turn its expected outcome
    // into a failure.
    bool unwritable = c.settings.find("nodir") != std::string::npos;
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << c.name;
    // Works in both directions: an error must appear when a file cannot be written, and none may
    // appear when a case merely warns.
    EXPECT_EQ(run.out.find("ERROR") != std::string::npos, unwritable) << c.name;
    EXPECT_EQ(run.status, unwritable ? 1 : 0) << c.name;
  }
}

// The quotes are taken as part of the name, so the list is not found although areas.na lies in the
// directory. The warning is what explains the error that follows.
TEST(WarningRun, AFileNameInDoubleQuotesIsToldBeforeTheFileIsLookedFor) {
  TempDir dir;
  dir.write("t.cfg", "BONE \"areas.na\"\r\nSQCFG s.cfg\r\n");
  dir.write("areas.na", "A\r\n");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.err, kPrefix + "BONE \"areas.na\" is written in double quotes, which become part "
                               "of the name: no quotes are needed, blanks in it included\n");
  // The error shows the name with its quotes, just as it was looked up.
  EXPECT_EQ(run.out, cannot_open_for_reading("bone file", "\"areas.na\""));
  EXPECT_EQ(run.status, 1);
  // A list that cannot be opened ends the run before the Squish file is created.
  EXPECT_FALSE(dir.exists("s.cfg"));
}

// Two warnings are provoked, a repeated tag and a GROUP of two letters, and the files must still
// hold both tags and the group as they were given.
TEST(WarningRun, LeavesTheFilesAsTheyWouldBe) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG s.cfg\r\nSQACFG f.cfg\r\nGROUP ab\r\n");
  dir.write("areas.na", "GENERAL a\r\ngeneral b\r\n");
  RunResult run = run_talverin(dir, {"t.cfg"});
  // The wording is covered by the table above; here it is enough that something was told, as
  // otherwise the test would say nothing about runs with warnings.
  EXPECT_NE(run.err, "");
  EXPECT_EQ(run.out, written("s.cfg") + written("f.cfg"));
  EXPECT_EQ(run.status, 0);
  // The repeated tag keeps its line and its letter case, also in the message base beside it. No
  // SQPATH is set, so the base stands without a directory.
  EXPECT_EQ(dir.read("s.cfg"),
            "EchoArea GENERAL                GENERAL                 \r\n"
            "EchoArea general                general                 \r\n");
  // The group "ab" is written although the warning says that SqaFix rejects it, and is padded to
  // eight columns before the description.
  EXPECT_EQ(dir.read("f.cfg"),
            "EchoArea GENERAL                ab      \"a\"\r\n"
            "EchoArea general                ab      \"b\"\r\n");
}

// MANS numbers the areas for the word NUMBER alone, in any letter case. Other values leave the
// areas named, and those that look like an attempt at NUMBER get a warning.
TEST(WarningRun, AMansValueMeantAsNumberIsToldAndTheAreasStayNamed) {
  struct MansCase {
    const char* value;
    bool told;
    // The start expected of the control file, line end included, so that a number such as 55 could
    // not pass for 5.
    const char* msgarea_line;
  };
  // The rows mark where the warning begins: "num" is close enough to be told, "NU" and "NAMES" are
  // not. "NUMBER " with its trailing blank is a different value from "NUMBER" and so leaves the
  // areas named.
  const MansCase cases[] = {
      {"NUMBERS", true, " MsgArea GENERAL\r\n"},
      {"num", true, " MsgArea GENERAL\r\n"},
      {"Numbered", true, " MsgArea GENERAL\r\n"},
      {"NUMBER ", true, " MsgArea GENERAL\r\n"},
      {"NUMBER", false, " MsgArea 5\r\n"},
      {"number", false, " MsgArea 5\r\n"},
      {"NAMES", false, " MsgArea GENERAL\r\n"},
      {"NU", false, " MsgArea GENERAL\r\n"},
  };
  for (const MansCase& c : cases) {
    TempDir dir;
    // The conversion to std::string is needed because two plain character pointers cannot be
    // added. NUM1 sets the first number to 5, so the numbered rows also show that the value was
    // used.
    dir.write("t.cfg", "BONE areas.na\r\nMSGCTL m.ctl\r\nMANS " + std::string(c.value) +
                           "\r\nNUM1 5\r\nORIGIN . . BBS\r\n");
    dir.write("areas.na", "GENERAL chat\r\n");
    RunResult run = run_talverin(dir, {"t.cfg"});
    std::string told = c.told ? kPrefix + "MANS \"" + c.value +
                                    "\" names every message area by its tag; only \"NUMBER\" "
                                    "numbers them\n"
                              : "";
    EXPECT_EQ(run.err, told) << c.value;
    EXPECT_EQ(run.status, 0) << c.value;
    // Compares as many characters as the expected line has, and ignores the rest of the block. An
    // empty file gives an empty string and a failed check, not an exception.
    EXPECT_EQ(dir.read("m.ctl").substr(0, std::string(c.msgarea_line).size()), c.msgarea_line)
        << c.value;
  }
}

}  // namespace
