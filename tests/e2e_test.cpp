// End-to-end runs of the built program in fresh temporary directories,
// comparing console bytes, exit status and output file bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console_text.h"
#include "run_tool.h"

namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

// Ends each line with CR LF, the last one included, so the result can be compared with a complete
// output file; an empty list gives an empty string.
std::string dos_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Fits only configs whose BONE value is areas.na, because the message quotes that name. It has no
// trailing line end, and the comparisons are exact.
const std::string kBoneError = "\nERROR!\nCould not open bone file\n\"areas.na\" for reading!";

// One area whose lines are easy to tell apart in every output file.
const std::string kGeneralSquish =
    "EchoArea GENERAL                GENERAL                 -$\r\n";
// Expected when GROUP is A and no FLAGS are set; with flags, two spaces and the flag text follow
// the closing quote.
const std::string kGeneralSqafix =
    "EchoArea GENERAL                A       \"General chat\"\r\n";

TEST(SettingsRun, MissingDefaultFile) {
  TempDir dir;
  RunResult run = run_talverin(dir, {});
  EXPECT_EQ(run.out, "\nERROR!\nCould not find config file \"TALVERIN.CFG\"!");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
  // The failed run must not leave anything behind, such as an empty config file under the default
  // name.
  EXPECT_EQ(dir.list(), Names{});
}

TEST(SettingsRun, MissingNamedFile) {
  TempDir dir;
  // The first argument names the config and keeps its inner space. The second is accepted without
  // a message and has no effect on the output.
  RunResult run = run_talverin(dir, {"my settings.cfg", "ignored"});
  EXPECT_EQ(run.out, "\nERROR!\nCould not find config file \"my settings.cfg\"!");
  EXPECT_EQ(run.status, 1);
}

TEST(SettingsRun, FileThatCannotBeRead) {
  TempDir dir;
  // A directory exists under the given name, so the run gets past the "could not find" case and
  // must report "could not open" instead.
  std::filesystem::create_directory(dir.path() / "cfgdir");
  RunResult run = run_talverin(dir, {"cfgdir"});
  EXPECT_EQ(run.out, "\nERROR!\nCould not open config file\n\"cfgdir\" for reading!");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.list(), Names{"cfgdir"});

  // Opens, then fails to read.
  if (std::filesystem::exists("/proc/self/mem")) {
    // On Linux a read from the start of this file fails because address 0 is not mapped. The error
    // must match the one for a failed open, not pass as an empty config. Systems without /proc
    // skip this part.
    run = run_talverin(dir, {"/proc/self/mem"});
    EXPECT_EQ(run.out,
              "\nERROR!\nCould not open config file\n\"/proc/self/mem\" for reading!");
    EXPECT_EQ(run.status, 1);
  }
}

TEST(SettingsRun, DefaultFileIsReadWithoutArgument) {
  TempDir dir;
  dir.write("TALVERIN.CFG", "bone areas.na\r\nsqacfg sqafix.cfg\r\ngroup A\r\n");
  dir.write("areas.na", "GENERAL General chat\r\n");
  RunResult run = run_talverin(dir, {});
  EXPECT_EQ(run.out, written("sqafix.cfg"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read("sqafix.cfg"), kGeneralSqafix);
}

TEST(SettingsRun, NothingConfiguredPrintsAndWritesNothing) {
  TempDir dir;
  // A semicolon comments out the line with or without a space after it. This config also has no
  // BONE line, so status 0 shows that a missing bone setting is no error while no output is
  // requested.
  dir.write("only-comments.cfg", "; SQCFG squish.cfg\r\n;SQACFG sqafix.cfg\r\n");
  // Neither output counts as configured here: the space before SQCFG keeps that line from being
  // taken as a keyword, and SQACFG has no value.
  dir.write("no-outputs.cfg", "BONE areas.na\r\n SQCFG squish.cfg\r\nSQACFG\r\n\r\n");
  dir.write("areas.na", "GENERAL General chat\r\n");
  for (const char* config : {"only-comments.cfg", "no-outputs.cfg"}) {
    RunResult run = run_talverin(dir, {config});
    EXPECT_EQ(run.out, "") << config;
    EXPECT_EQ(run.status, 0) << config;
  }
  // Neither squish.cfg nor sqafix.cfg may appear, not even as an empty file.
  EXPECT_EQ(dir.list(), (Names{"areas.na", "no-outputs.cfg", "only-comments.cfg"}));
}

// The s suffix on the config text matters: as a plain C string it would end at the embedded NUL.
// The literal is also split after \x1A because the F of FLAGS is a hex digit and would be read as
// part of the escape.
TEST(SettingsRun, KeywordCaseSpacingAndDosText) {
  TempDir dir;
  // Lower-case keywords, a value with a leading space, a CR CR line end, a
  // NUL that ends a line's text, and a Ctrl-Z after which nothing counts.
  dir.write("t.cfg",
            "bone  areas.na\r\nSqaCfg out.cfg\r\r\ngroup B\0junk\r\n"
            "FLAGS +r\n\x1A" "FLAGS -v\r\n"s);
  // One space separates keyword and value and the rest belongs to the value, so "bone  areas.na"
  // names a file that starts with a space.
  dir.write(" areas.na", "GENERAL General chat\r\n");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out, written("out.cfg"));
  // Group B without "junk" shows the cut at the NUL, and +r without -v shows that reading stopped
  // at the Ctrl-Z.
  EXPECT_EQ(dir.read("out.cfg"),
            "EchoArea GENERAL                B       \"General chat\"  +r\r\n");
}

TEST(SqafixRun, WritesTheAreasAfterExistingLines) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQACFG sqafix.cfg\r\nGROUP A\r\nFLAGS +r\r\n");
  // Unix and DOS line ends, a blank line, a NUL, an inner quote, a long tag,
  // spaces around everything, and a Ctrl-Z before the last line.
  dir.write("areas.na",
            "GENERAL General chat\r\n"
            "\r\n"
            "  sysop   Sysops   only  \n"
            "Net.Mail.Test Say \"hello\"\0 hidden\r\n"
            "alt.binaries.pictures.misc Pictures\r\n"
            "\x1A" "LOST Never read\r\n"s);
  // An existing file whose last line has no line end keeps that line whole.
  dir.write("sqafix.cfg", "EchoArea OLD                    A       \"Old\"");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out, written("sqafix.cfg"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  // The old last line gains its CR LF before anything is appended. Outer spaces go but the three
  // inside "Sysops   only" stay, and inner double quotes become single ones. The 26-character tag
  // pushes the group letter from column 32 to 36 (counted from 0), yet the description still
  // starts at column 40, because the padding after the letter shrinks from seven spaces to three.
  EXPECT_EQ(dir.read("sqafix.cfg"),
            dos_lines({"EchoArea OLD                    A       \"Old\"",
                       "EchoArea GENERAL                A       \"General chat\"  +r",
                       "EchoArea sysop                  A       \"Sysops   only\"  +r",
                       "EchoArea Net.Mail.Test          A       \"Say 'hello'\"  +r",
                       "EchoArea alt.binaries.pictures.misc A   \"Pictures\"  +r"}));
}

TEST(StagesRun, BoneFileThatCannotBeOpenedEndsTheProgram) {
  TempDir dir;
  // Names an output for three stages, so a stage that started despite the bone error would leave a
  // file for the final directory listing to show.
  const std::string outputs = "SQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\nMSGCTL msgarea.ctl\r\n";
  dir.write("missing.cfg", "BONE areas.na\r\n" + outputs);
  // With outputs configured, a missing BONE line is an error, and the message shows an empty name
  // between the quotes.
  dir.write("unset.cfg", outputs);
  std::filesystem::create_directory(dir.path() / "bonedir");
  dir.write("dir.cfg", "BONE bonedir\r\n" + outputs);

  // The three runs share one directory, so the single listing at the end covers them together.
  RunResult run = run_talverin(dir, {"missing.cfg"});
  EXPECT_EQ(run.out, kBoneError);
  EXPECT_EQ(run.status, 1);
  run = run_talverin(dir, {"unset.cfg"});
  EXPECT_EQ(run.out, "\nERROR!\nCould not open bone file\n\"\" for reading!");
  EXPECT_EQ(run.status, 1);
  run = run_talverin(dir, {"dir.cfg"});
  EXPECT_EQ(run.out, "\nERROR!\nCould not open bone file\n\"bonedir\" for reading!");
  // No stage opened its output file.
  EXPECT_EQ(dir.list(), (Names{"bonedir", "dir.cfg", "missing.cfg", "unset.cfg"}));
}

TEST(StagesRun, OutputThatCannotBeOpenedLetsTheNextStageRun) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "adir");
  // The two failing outputs differ on purpose: nodir is a missing parent directory, adir is itself
  // a directory. Each gets its own explanatory line after the error.
  dir.write("t.cfg",
            "BONE areas.na\r\nSQCFG nodir/squish.cfg\r\nSQACFG adir\r\n"
            "MSGCTL msgarea.ctl\r\nMANS NUMBER\r\nNUM1 1\r\n");
  dir.write("areas.na", "GENERAL General chat\r\n");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out, cannot_open("Squish config file", "nodir/squish.cfg") +
                         "\nThe directory \"nodir\" does not exist." +
                         cannot_open("SqaFix config file", "adir") + "\nIt is a directory." +
                         written("msgarea.ctl"));
  // An earlier stage's failure still decides the exit status, although the last stage wrote its
  // file.
  EXPECT_EQ(run.status, 1);
  // The 14 characters are the 10 of " MsgArea 1", CR LF and two spaces of the next line. The CR
  // right after the 1 rules out a longer number such as 10.
  EXPECT_EQ(dir.read("msgarea.ctl").substr(0, 14), " MsgArea 1\r\n  ");
}

TEST(StagesRun, SquishErrorThenBothOtherFilesWritten) {
  TempDir dir;
  dir.write("t.cfg",
            "BONE areas.na\r\nSQCFG nodir/squish.cfg\r\nSQACFG sqafix.cfg\r\n"
            "MSGCTL msgarea.ctl\r\nGROUP A\r\n");
  dir.write("areas.na", "GENERAL General chat\r\n");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.out, cannot_open("Squish config file", "nodir/squish.cfg") +
                         "\nThe directory \"nodir\" does not exist." + written("sqafix.cfg") +
                         written("msgarea.ctl"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.read("sqafix.cfg"), kGeneralSqafix);
  // Without MANS NUMBER the area is headed by its tag instead of a number. The 17th character is
  // the CR, which proves that the tag ends there.
  EXPECT_EQ(dir.read("msgarea.ctl").substr(0, 17), " MsgArea GENERAL\r");
}

TEST(StagesRun, SquishAndSqafixFromOneBoneFile) {
  TempDir dir;
  dir.write("t.cfg",
            "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\n"
            "SQSTR -$\r\nGROUP A\r\n");
  dir.write("areas.na", "GENERAL General chat\r\nalt.binaries.pictures.misc Pictures\r\n");
  RunResult run = run_talverin(dir, {"t.cfg"});
  // The Squish stage runs first.
  EXPECT_EQ(run.out, written("squish.cfg") + written("sqafix.cfg"));
  EXPECT_EQ(run.status, 0);
  // Squish lines carry the tag in upper case, while SqaFix lines keep its spelling. ALTBSMSC is
  // the first four and last four letters of ALTBNRSPCTRSMSC, which is the tag without dots and
  // without vowels after the leading A. GENERAL has seven letters and stays whole.
  EXPECT_EQ(dir.read("squish.cfg"),
            kGeneralSquish +
                "EchoArea ALT.BINARIES.PICTURES.MISC ALTBSMSC            -$\r\n");
  EXPECT_EQ(dir.read("sqafix.cfg"),
            kGeneralSqafix +
                "EchoArea alt.binaries.pictures.misc A   \"Pictures\"\r\n");
}

TEST(StagesRun, NumberingStartsAtNum1OrMinusHundredAndWraps) {
  TempDir dir;
  // Tags without a description are still areas and take a number each.
  dir.write("areas.na", "A\r\nB\r\n");
  dir.write("default.cfg", "BONE areas.na\r\nMSGCTL default.ctl\r\nMANS number\r\n");
  // NUM1 is the largest 32-bit signed value, so the second area has to wrap to the smallest one,
  // -2147483648.
  dir.write("wrap.cfg",
            "BONE areas.na\r\nMSGCTL wrap.ctl\r\nMANS NUMBER\r\nNUM1 2147483647\r\n");
  run_talverin(dir, {"default.cfg"});
  run_talverin(dir, {"wrap.cfg"});
  // Reduces a control file to its area headings, each cut before its CR and closed with a bar, so
  // order and count are checked along with the numbers.
  auto area_lines = [&](const std::string& name) {
    std::string text = dir.read(name);
    std::string lines;
    // The ++at moves past the start of the current match; without it find would return the same
    // heading forever.
    for (std::size_t at = 0; (at = text.find(" MsgArea ", at)) != std::string::npos; ++at)
      lines += text.substr(at, text.find('\r', at) - at) + "|";
    return lines;
  };
  EXPECT_EQ(area_lines("default.ctl"), " MsgArea -100| MsgArea -99|");
  EXPECT_EQ(area_lines("wrap.ctl"), " MsgArea 2147483647| MsgArea -2147483648|");
}

TEST(StagesRun, AllThreeFilesMatchTheirFixtures) {
  // The list as a hub publishes it (comment lines, blank lines, tabs,
  // indented lines) and the same list written cleanly by hand give the same
  // bytes, numbering included.
  for (const char* bone : {"full/areas.na", "full/clean.na"}) {
    // Each pass needs a fresh directory because outputs are appended to; a shared one would hold
    // both passes' text.
    TempDir dir;
    dir.write("talverin.cfg", read_fixture("full/talverin.cfg"));
    // Either list is stored under the same name, so one config serves both and the bone file is
    // the sole difference between the passes.
    dir.write("areas.na", read_fixture(bone));
    RunResult run = run_talverin(dir, {"talverin.cfg"});
    EXPECT_EQ(run.out, written("squish.cfg") + written("sqafix.cfg") +
                           written("msgarea.ctl")) << bone;
    EXPECT_EQ(run.err, "") << bone;
    EXPECT_EQ(run.status, 0) << bone;
    EXPECT_EQ(dir.read("squish.cfg"), read_fixture("full/squish.cfg.expected")) << bone;
    EXPECT_EQ(dir.read("sqafix.cfg"), read_fixture("full/sqafix.cfg.expected")) << bone;
    EXPECT_EQ(dir.read("msgarea.ctl"), read_fixture("full/msgarea.ctl.expected")) << bone;
    EXPECT_EQ(dir.list(), (Names{"areas.na", "msgarea.ctl", "sqafix.cfg",
                                 "squish.cfg", "talverin.cfg"})) << bone;
  }

  // A second run appends everything again; numbering starts afresh.
  TempDir dir;
  dir.write("talverin.cfg", read_fixture("full/talverin.cfg"));
  dir.write("areas.na", read_fixture("full/clean.na"));
  run_talverin(dir, {"talverin.cfg"});
  run_talverin(dir, {"talverin.cfg"});
  std::string msgarea = read_fixture("full/msgarea.ctl.expected");
  // Two identical halves also prove that the second run does not continue from the numbers already
  // in the file.
  EXPECT_EQ(dir.read("msgarea.ctl"), msgarea + msgarea);
  std::string squish = read_fixture("full/squish.cfg.expected");
  EXPECT_EQ(dir.read("squish.cfg"), squish + squish);
}

TEST(StagesRun, SqpathEndingInSlashGivesSlashPaths) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\nMSGCTL msgarea.ctl\r\n"
                     "SQPATH /var/spool/msg/\r\nSQSTR -$\r\n");
  dir.write("areas.na", "GENERAL General chat\r\nNet.Mail.Test Tests\r\n");
  run_talverin(dir, {"t.cfg"});
  // The path ends in a slash already, so the name follows directly with no second separator.
  // NTMLTST is NET.MAIL.TEST without its dots and vowels.
  EXPECT_EQ(dir.read("squish.cfg"),
            dos_lines({"EchoArea GENERAL                /var/spool/msg/GENERAL  -$",
                       "EchoArea NET.MAIL.TEST          /var/spool/msg/NTMLTST  -$"}));
  std::string msgarea = dir.read("msgarea.ctl");
  // The line ends on both sides make this match a whole line, so a longer name or trailing text
  // would fail. The name is the same shortened one that squish.cfg uses.
  EXPECT_NE(msgarea.find("\r\n         Path    /var/spool/msg/GENERAL\r\n"), std::string::npos);
  EXPECT_NE(msgarea.find("\r\n         Path    /var/spool/msg/NTMLTST\r\n"), std::string::npos);
}

TEST(ExampleRun, TheShippedListReadsLikeTheSameListWrittenCleanly) {
  TempDir dir;
  dir.write("talverin.cfg", read_example("talverin.cfg"));
  dir.write("fidonet.na", read_example("fidonet.na"));
  RunResult run = run_talverin(dir, {"talverin.cfg"});
  EXPECT_EQ(run.out, written("squish.cfg") + written("sqafix.cfg") + written("msgarea.ctl") +
                         written("areas.hpt") + written("areas.toml"));
  // The one description that the Husky file cannot hold as it is.
  EXPECT_EQ(run.err, "talverin: warning: Husky descriptions with a word that ends in a double "
                     "quote, which would end the description; written as \"'\": 1, first "
                     "\"FN_ADVERTISE\" (line 11)\n");
  // A warning goes to the error stream but does not change the exit status.
  EXPECT_EQ(run.status, 0);

  // A second directory keeps the two sets of outputs apart, so they can be compared file by file.
  TempDir clean;
  clean.write("talverin.cfg", read_example("talverin.cfg"));
  clean.write("fidonet.na", read_fixture("example-clean.na"));
  run_talverin(clean, {"talverin.cfg"});
  for (const char* file : {"squish.cfg", "sqafix.cfg", "msgarea.ctl", "areas.hpt", "areas.toml"})
    EXPECT_EQ(dir.read(file), clean.read(file)) << file;

  // The 35 areas, numbered from 100; a tab-separated line like any other.
  std::string msgarea = dir.read("msgarea.ctl");
  // 35 areas from 100 end at 100 + 35 - 1 = 134. Finding 134 but not 135 catches both a lost area
  // and a comment line taken for one.
  EXPECT_NE(msgarea.find(" MsgArea 134\r\n"), std::string::npos);
  EXPECT_EQ(msgarea.find(" MsgArea 135\r\n"), std::string::npos);
  EXPECT_NE(dir.read("sqafix.cfg").find("\r\nEchoArea BINKD                  F       "
                                        "\"binkd mailer support\"  +r\r\n"),
            std::string::npos);
  // With a backslash path in the config, the file name is joined in the same style, unlike the
  // slash paths of the SQPATH test.
  EXPECT_NE(dir.read("squish.cfg").find("\r\nEchoArea BINKD                  "
                                        "c:\\max\\msg\\echo\\BINKD   -$\r\n"),
            std::string::npos);
}

}  // namespace
