// End-to-end runs of the help and version texts and of the warnings on
// standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_tool.h"

namespace {

std::string written(const std::string& path) {
  return "\n " + path + " successfully written.\n";
}

TEST(UsageRun, HelpListsEveryKeyword) {
  TempDir dir;
  for (const char* argument : {"--help", "-h", "/?"}) {
    RunResult run = run_talverin(dir, {argument});
    EXPECT_EQ(run.status, 0) << argument;
    EXPECT_EQ(run.err, "") << argument;
    EXPECT_EQ(run.out.rfind("Usage: talverin [settings-file]\n", 0), 0u) << argument;
    for (const char* word :
         {"TALVERIN.CFG", "man talverin", "  BONE ", "  SQCFG ", "  SQACFG ",
          "  MSGCTL ", "  SQPATH ", "  SQSTR ", "  GROUP ", "  FLAGS ", "  MANS ",
          "  NUM1 ", "  DEFACS ", "  DESC ", "  DESCPREF ", "  DESCMID ",
          "  DEFSTYLE ", "  ORIGIN "})
      EXPECT_NE(run.out.find(word), std::string::npos) << argument << " " << word;
  }
  EXPECT_TRUE(dir.list().empty());
}

TEST(UsageRun, Version) {
  TempDir dir;
  RunResult run = run_talverin(dir, {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "talverin " TALVERIN_VERSION "\n");
}

TEST(UsageRun, ASettingsFileNamedLikeAnOptionIsRead) {
  TempDir dir;
  dir.write("areas.na", "GENERAL General chat\r\n");
  for (const char* name : {"-h", "--version"}) {
    dir.write(name, "BONE areas.na\r\nSQACFG out.cfg\r\nGROUP A\r\n");
    RunResult run = run_talverin(dir, {name});
    EXPECT_EQ(run.out, written("out.cfg")) << name;
    EXPECT_EQ(run.status, 0) << name;
  }
}

struct WarningCase {
  const char* name;
  std::string settings;  // BONE areas.na comes first
  std::string bone;
  std::string err;
};

const std::string kPrefix = "talverin: warning: ";

TEST(WarningRun, WarnsOnStandardErrorOnly) {
  const std::string origin_119(102, 'o');  // 17 + 102: 119 characters
  const std::string long_tag(64, 't');
  const WarningCase cases[] = {
      {"clean", "SQCFG s.cfg\r\nSQACFG f.cfg\r\nMSGCTL m.ctl\r\nGROUP A\r\nMANS NUMBER\r\n"
                "ORIGIN " + origin_119 + "\r\n",
       "GENERAL chat\r\nNet.Mail.Test x\r\nNet.Mail.Test again\r\n" + std::string(63, 't') +
           "\r\n",
       ""},
      {"clash by case", "SQCFG s.cfg\r\nSQPATH c:\\msg\r\n", "GENERAL a\r\nSYSOP b\r\ngeneral c\r\n",
       kPrefix + "areas \"GENERAL\" (line 1) and \"general\" (line 3) share the message "
                 "base \"c:\\msg\\GENERAL\"\n"},
      {"clash of long tags", "SQCFG s.cfg\r\n",
       "Net.Mail.Test a\r\nNet.Mail.Test b\r\nNET.MAIL.TEST c\r\nnet.mail.test d\r\n",
       kPrefix + "areas \"Net.Mail.Test\" (line 1) and \"NET.MAIL.TEST\" (line 3) share the "
                 "message base \"NTMLTST\"\n" +
           kPrefix + "areas \"Net.Mail.Test\" (line 1) and \"net.mail.test\" (line 4) share the "
                     "message base \"NTMLTST\"\n"},
      {"clash in MsgArea.Ctl alone", "MSGCTL m.ctl\r\nMANS NUMBER\r\n", "ABC a\r\nabc b\r\n",
       kPrefix + "areas \"ABC\" (line 1) and \"abc\" (line 2) share the message base \"ABC\"\n"},
      {"clash when Squish cannot write", "SQCFG nodir/s.cfg\r\nMSGCTL m.ctl\r\nMANS NUMBER\r\n",
       "ABC a\r\nabc b\r\n",
       kPrefix + "areas \"ABC\" (line 1) and \"abc\" (line 2) share the message base \"ABC\"\n"},
      {"long tag", "SQCFG s.cfg\r\n", "A\r\n" + long_tag + " d\r\n" + long_tag + "x\r\n",
       kPrefix + "tags longer than 63 characters, more than Squish reads of a word: 2, first \"" +
           std::string(60, 't') + "...\" (line 2)\n"},
      {"lower-case group", "SQACFG f.cfg\r\nGROUP a\r\n", "A\r\n",
       kPrefix + "GROUP \"a\" is not a single letter A to Z, which SqaFix rejects\n"},
      {"empty group", "SQACFG f.cfg\r\n", "A\r\n",
       kPrefix + "GROUP \"\" is not a single letter A to Z, which SqaFix rejects\n"},
      {"named areas", "MSGCTL m.ctl\r\n", "GENERAL a\r\nA.B b\r\nC.D c\r\n",
       kPrefix + "message area names with \".\" or longer than 64 characters, which the area "
                 "compiler rejects: 2, first \"A.B\" (line 2); MANS NUMBER numbers the areas "
                 "instead\n"},
      {"long control file line", "MSGCTL m.ctl\r\nMANS NUMBER\r\nORIGIN " + origin_119 + "o\r\n",
       "A\r\nB\r\n",
       kPrefix + "MsgArea.Ctl lines of 120 characters or more, which the area compiler reads "
                 "in pieces: 2, first Origin line of \"A\" (line 1)\n"},
      {"comment in Desc", "MSGCTL m.ctl\r\nMANS NUMBER\r\nDESC 1\r\n",
       "A plain\r\nB semi;colon\r\nC 100%\r\n",
       kPrefix + "Desc or Origin values with \";\" or \"%\", where the area compiler drops the "
                 "rest as a comment: 2, first Desc of \"B\" (line 2)\n"},
      {"Desc not written", "MSGCTL m.ctl\r\nMANS NUMBER\r\nDESC 2\r\n", "B semi;colon\r\n", ""},
  };
  for (const WarningCase& c : cases) {
    TempDir dir;
    dir.write("t.cfg", "BONE areas.na\r\n" + c.settings);
    dir.write("areas.na", c.bone);
    RunResult run = run_talverin(dir, {"t.cfg"});
    EXPECT_EQ(run.err, c.err) << c.name;
    // Warnings change neither the console messages nor the exit status.
    bool unwritable = c.settings.find("nodir") != std::string::npos;
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << c.name;
    EXPECT_EQ(run.out.find("ERROR") != std::string::npos, unwritable) << c.name;
    EXPECT_EQ(run.status, unwritable ? 1 : 0) << c.name;
  }
}

TEST(WarningRun, LeavesTheFilesAsTheyWouldBe) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG s.cfg\r\nSQACFG f.cfg\r\nGROUP ab\r\n");
  dir.write("areas.na", "GENERAL a\r\ngeneral b\r\n");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_NE(run.err, "");
  EXPECT_EQ(run.out, written("s.cfg") + written("f.cfg"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read("s.cfg"),
            "EchoArea GENERAL                GENERAL                 \r\n"
            "EchoArea general                general                 \r\n");
  EXPECT_EQ(dir.read("f.cfg"),
            "EchoArea GENERAL                ab      \"a\"\r\n"
            "EchoArea general                ab      \"b\"\r\n");
}

}  // namespace
