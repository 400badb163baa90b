// End-to-end runs of the weekly update with an easy mistake in it: each
// stops the run before any file changes, tells its cause with the file and
// line it lies in, and exits 1, whether the sysop is in one network or in
// three.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console_text.h"
#include "networks.h"
#include "run_tool.h"

namespace {

// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // If `from` is not in the text, find gives npos and replace throws std::out_of_range. A case
  // whose setting has been reworded in the shared networks therefore fails loudly and does not run
  // without its mistake.
  return text.replace(text.find(from), from.size(), to);
}

// The files of the networks as the weekly job finds them: set up by last
// week's update, with this week's new areas in the FidoNet list.
void write_last_weeks_files(const TempDir& dir) {
  // The order matters: the SqaFix file and the division must be there before the update that sets
  // everything up, and the longer FidoNet list must come after it, or its areas would not be new.
  write_networks(dir);
  dir.write("sqafix.cfg", "SquishCfg squish.cfg\r\n");
  dir.write("areas.toml", "[[division]]\nkey = \"fidonet\"\nname = \"FidoNet\"\n");
  // A failed ASSERT leaves only this function, and the test that called it goes on with half the
  // files, so look at the first failure of a test before its later ones.
  ASSERT_EQ(run_talverin(dir, with({"--update"})).status, 0);
  dir.write("fido.na", "; FidoNet backbone\r\nFIDONEWS FidoNews\r\nSYSOP Sysops only\r\n"
                       "POLITICS Politics\r\nFIDO.GENERAL General chat\r\n");
}

struct MistakeCase {
  // Shown with each failed check, since all cases run in one test.
  const char* name;
  // The settings of the FidoNet network, from its usual ones; with
  // `every`, of each network.
  std::function<std::string(const std::string&)> settings;
  // Needed where a mistake in one file alone would make the networks disagree with each other and
  // so bring up other errors.
  bool every = false;
  // Written after the settings, so an entry here also replaces a file that the setup made.
  std::map<std::string, std::string> files = {};  // more files, or other bytes
  // These go between --update and the names of the settings files.
  std::vector<std::string> options = {};
  // Compared with the whole error text and not looked for within it, so a second message or a
  // repeated one fails the case.
  std::string errors;                // what the update says, each line once
  std::string errors_of_three = "";  // when it differs for three networks
};

TEST(Mistakes, EachStopsTheUpdateBeforeAnyFileChangesAndIsToldWithItsLine) {
  const std::string error = "talverin: error: ";
  // This is 10 + 50 + 1 = 61 characters, under the limit of 64 by itself; with POLITICS after it a
  // path has 69. The message shows the first 60, which is all but the last slash.
  const std::string long_sqpath = "/msg/fido/" + std::string(50, 'x') + "/";
  const std::string squish_words =
      "message base paths of 64 characters or more in the Squish file, more than Squish reads "
      "of a word: 2, first \"" + long_sqpath.substr(0, 60) + "...\" of \"POLITICS\" (";
  const std::string compiler_names =
      "message area names with \".\" or longer than 64 characters, which the area compiler "
      "rejects: 1, first \"FIDO.GENERAL\" (";
  // The message is in two halves because the names of the other lists stand between them when
  // three networks are run.
  const std::string no_area = "linked.txt line 2: no area of \"fido.na\"";
  const std::string nowhere = " matches \"FIDOTEST\", nor does any area the files hold\n";
  const MistakeCase cases[] = {
      {"a keyword with two letters swapped",
       [](const std::string& s) { return replaced(s, "SQCFG squish.cfg", "SQFCG squish.cfg"); },
       false, {}, {},
       error + "fido.cfg line 2: \"SQFCG\" is not a keyword; the line sets nothing (did you "
               "mean SQCFG?)\n"},
      {"a keyword with its last letters swapped, which leaves no group",
       [](const std::string& s) { return replaced(s, "GROUP F", "GROPU F"); }, false, {}, {},
       error + "fido.cfg line 8: \"GROPU\" is not a keyword; the line sets nothing (did you "
               "mean GROUP?)\n" +
           error + "fido.cfg: GROUP \"\" is not a single letter A to Z, which SqaFix rejects\n"},
      {"a keyword without a value",
       [](const std::string& s) { return replaced(s, "SQCFG squish.cfg", "SQCFG"); }, false, {},
       {}, error + "fido.cfg line 2: \"SQCFG\" has no space and value after it; the line sets "
                   "nothing\n"},
      {"a tab after a keyword",
       [](const std::string& s) { return replaced(s, "SQCFG squish.cfg", "SQCFG\tsquish.cfg"); },
       false, {}, {},
       error + "fido.cfg line 2: \"SQCFG\\x09squish.cfg\" is not a keyword; the line sets "
               "nothing (a tab does not separate a keyword from its value; use one space)\n"},
      {"a SKIP with a letter left out", [](const std::string& s) { return s + "SKIP POLTICS\r\n"; },
       false, {}, {},
       error + "fido.cfg line 16: SKIP \"POLTICS\" matches no area of fido.na (did you mean "
               "\"POLITICS\"?); a line for an area the list has dropped can go\n"},
      {"a Squish file name with two letters swapped",
       [](const std::string& s) { return replaced(s, "SQCFG squish.cfg", "SQCFG squsih.cfg"); },
       false, {}, {},
       error + "fido.cfg line 2: SQCFG \"squsih.cfg\" names no file, so a new one would be made; "
               "did you mean \"squish.cfg\"?\n"},
      {"a Squish file that SqaFix does not read",
       [](const std::string& s) { return replaced(s, "SQCFG squish.cfg", "SQCFG tosser.cfg"); },
       true, {}, {},
       error + "the SqaFix file names SquishCfg \"squish.cfg\", not SQCFG \"tosser.cfg\": SqaFix "
               "checks its areas against the EchoArea lines of that file alone, and stops at "
               "start-up on the first new area it does not find there\n"},
      {"a list's name in double quotes",
       [](const std::string& s) { return replaced(s, "BONE fido.na", "BONE \"fido.na\""); },
       false, {}, {},
       error + "fido.cfg line 1: BONE \"fido.na\" is written in double quotes, which become part "
               "of the name: no quotes are needed, blanks in it included\n"},
      {"two blanks after SQPATH",
       [](const std::string& s) { return replaced(s, "SQPATH /msg", "SQPATH  /msg"); }, false,
       {}, {},
       error + "fido.cfg line 7: SQPATH \" /msg/fido/\" begins with a space, which becomes part "
               "of the name: write one space after the keyword\n"},
      {"an HPTSTR with a description of its own",
       [](const std::string& s) { return replaced(s, "HPTSTR -a fido", "HPTSTR -a fido -d Mine"); },
       false, {}, {},
       error + "fido.cfg line 15: HPTSTR \"-a fido -d Mine\" holds a -d of its own, and the "
               "Husky reader takes the last -d of a line: every area would get its text as its "
               "description\n"},
      {"an HPTSTR that ends in a backslash",
       [](const std::string& s) { return replaced(s, "HPTSTR -a fido", "HPTSTR -a fido \\"); },
       false, {}, {},
       error + "fido.cfg line 15: HPTSTR \"-a fido \\\" ends in a blank and \"\\\", which makes "
               "the Husky reader join each line to the next and crash on the last\n"},
      {"a MAXDIV that names no division",
       [](const std::string& s) { return s + "MAXDIV fido\r\n"; }, false, {}, {},
       error + "fido.cfg line 16: MAXDIV \"fido\" is the key of no [[division]] of the Maximus "
               "areas file: the BBS leaves the new areas out, and its editor moves them to the "
               "top level\n"},
      {"areas named by tags the area compiler rejects",
       [](const std::string& s) { return replaced(s, "MANS NUMBER", "MANS TAG"); }, false, {},
       {}, error + compiler_names + "line 5); MANS NUMBER numbers the areas instead\n",
       error + compiler_names + "fido.na line 5); MANS NUMBER numbers the areas instead\n"},
      {"message base paths longer than Squish reads",
       [&](const std::string& s) { return replaced(s, "SQPATH /msg/fido/", "SQPATH " + long_sqpath); },
       false, {}, {}, error + squish_words + "line 4); use a shorter SQPATH\n",
       error + squish_words + "fido.na line 4); use a shorter SQPATH\n"},
      {"a Husky include that cannot be read",
       [](const std::string& s) { return s; }, false,
       {{"areas.hpt", "include missing.hpt\n"}}, {},
       error + "the Husky file includes \"missing.hpt\", which could not be read (or names a "
               "variable): tags it configures may be written again, and the reader refuses a "
               "tag defined twice\n"},
      {"a linked area that nothing holds",
       [](const std::string& s) { return s; }, false, {{"linked.txt", "FIDO*\r\nFIDOTEST\r\n"}},
       {"--areas-from", "linked.txt"}, error + no_area + nowhere,
       error + no_area + ", \"fsx.na\" or \"tqw.na\"" + nowhere},
  };
  for (const MistakeCase& c : cases) {
    // Both passes start from a fresh directory with the files of all three networks; only the
    // number of settings files given to the run differs.
    for (bool three : {false, true}) {
      TempDir dir;
      write_last_weeks_files(dir);
      // A mistake goes into fido.cfg alone unless the case asks for each network. All the files
      // are changed even when just one of them is then run.
      for (const std::string& config : kAll)
        if (config == "fido.cfg" || c.every) dir.write(config, c.settings(dir.read(config)));
      for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
      std::vector<std::string> args = c.options;
      args.insert(args.begin(), "--update");
      if (three)
        args.insert(args.end(), kAll.begin(), kAll.end());
      else
        args.push_back("fido.cfg");
      // Taken after the mistake is in place and before the run, so any later difference is the
      // run's own doing. The list of names is kept as well, to catch a new file such as
      // squsih.cfg.
      std::vector<std::string> before = contents(dir);
      std::vector<std::string> names = dir.list();
      RunResult run = run_talverin(dir, args);
      std::string name = std::string(c.name) + (three ? ", three networks" : ", one network");
      const std::string& errors = three && !c.errors_of_three.empty() ? c.errors_of_three : c.errors;
      // The three networks share most files, yet an error about one of them must appear once and
      // not once for each network. The closing text says that nothing was changed.
      EXPECT_EQ(run.err, errors + kNothingChanged) << name;
      EXPECT_EQ(run.out, "") << name;
      EXPECT_EQ(run.status, 1) << name;
      EXPECT_EQ(contents(dir), before) << name;
      EXPECT_EQ(dir.list(), names) << name;
    }
  }
}

// Here the mistake goes into fido.cfg only, and the warning is looked for within the error output,
// so other warnings may stand beside it.
struct GoingOnCase {
  const char* name;
  std::function<std::string(const std::string&)> settings;
  std::string warning;
};

// These settings can be read as they stand, so they must not stop the update the way the mistakes
// above do: it exits 0, reports all its files and changes them.
TEST(Mistakes, WarningsOfWhatTheReadersTakeAsWrittenLetTheUpdateGoOn) {
  const std::string warning = "talverin: warning: ";
  const GoingOnCase cases[] = {
      {"UTF-8 text in the origin",
       [](const std::string& s) { return replaced(s, ". . fido BBS", ". . Caf\xc3\xa9 BBS"); },
       warning + "ORIGIN \". . Caf\xc3\xa9 BBS\" holds UTF-8 text, which the DOS programs show "
                 "as two or more characters for each letter past ASCII: save the settings file "
                 "in their code page (CP437 or CP850)\n"},
      {"the Email style, which the Maximus tables go without",
       [](const std::string& s) { return replaced(s, "Squish Echo", "Squish Email"); },
       warning + "DEFSTYLE \"Squish Email\" names the Email style, which the BBS refuses to "
                 "start with on more than one area: the Maximus tables are written without it\n"},
  };
  for (const GoingOnCase& c : cases) {
    TempDir dir;
    write_last_weeks_files(dir);
    dir.write("fido.cfg", c.settings(dir.read("fido.cfg")));
    std::vector<std::string> before = contents(dir);
    RunResult run = run_talverin(dir, {"--update", "fido.cfg"});
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.out, written_all()) << c.name;
    EXPECT_NE(run.err.find(c.warning), std::string::npos) << c.name << run.err;
    // The same finding must not also be told as an error; this looks for the word anywhere in the
    // output.
    EXPECT_EQ(run.err.find("error"), std::string::npos) << c.name << run.err;
    EXPECT_NE(contents(dir), before) << c.name;
  }
}

TEST(ForgottenUpdate, APlainRunOntoFilesThatHoldTheListsAreasSaysSoAndAppendsThemAgain) {
  const std::string again =
      " areas already, which a plain run appends again; --update adds only what is new\n";
  // The first entry spells out its type so that it is plainly an empty list of options. The
  // warning must appear under --quiet too, and in a dry run, where it comes in time to prevent the
  // mistake.
  for (std::vector<std::string> options :
       {std::vector<std::string>{}, {"--quiet"}, {"--dry-run"}}) {
    TempDir dir;
    write_last_weeks_files(dir);
    std::vector<std::string> before = contents(dir);
    std::vector<std::string> args = options;
    args.insert(args.end(), kAll.begin(), kAll.end());
    RunResult run = run_talverin(dir, args);
    std::string name = options.empty() ? "plain" : options[0];
    // The three files that would get each area again; SYSOP is in two
    // lists, so five of the entries.
    for (const char* file : {"squish.cfg", "sqafix.cfg", "msgarea.ctl"})
      EXPECT_NE(run.err.find(std::string("talverin: warning: ") + file +
                             " holds 5 of the lists'" + again),
                std::string::npos)
          << name << run.err;
    // These two files do not get an area a second time, so a warning about them would be false.
    EXPECT_EQ(run.err.find("areas.hpt holds"), std::string::npos) << name;
    EXPECT_EQ(run.err.find("areas.toml holds"), std::string::npos) << name;
    EXPECT_EQ(run.status, 0) << name;
    if (name == "--dry-run") {
      // The dry run gives the same warnings but must leave the files alone, so the checks of the
      // appended text do not apply to it.
      EXPECT_EQ(contents(dir), before) << name;
      continue;
    }
    // The run still appends every area.
    std::string squish = dir.read("squish.cfg");
    // This relies on contents giving squish.cfg first. The old file must be the unchanged start of
    // the new one.
    EXPECT_EQ(squish.substr(0, before[0].size()), before[0]) << name;
    // FIDONEWS was in the file before, so only a search from the old end on shows that it was
    // appended again. POLITICS is new this week and shows that the rest of the list came too.
    EXPECT_NE(squish.find("FIDONEWS", before[0].size()), std::string::npos) << name;
    EXPECT_NE(squish.find("POLITICS", before[0].size()), std::string::npos) << name;
  }

  // A plain run of one network onto files that hold only the others' areas
  // says nothing of it, and one onto a file with an area of the list once.
  TempDir dir;
  write_last_weeks_files(dir);
  dir.write("new.na", "NEWNET_CHAT New network chat\r\n");
  dir.write("new.cfg", network("new.na", "new", "N", 500));
  // The files hold many areas by now, but none of this list, so the warning has to count the tags
  // of the lists being run and not whatever the files contain.
  RunResult other = run_talverin(dir, {"new.cfg"});
  EXPECT_EQ(other.status, 0);
  EXPECT_EQ(other.err.find("holds"), std::string::npos) << other.err;
  // The run before has put NEWNET_CHAT into the files, so one of the two entries is held and one
  // is new. With a single list the message says "the list's" and not "the lists'".
  dir.write("new.na", "NEWNET_CHAT New network chat\r\nNEWNET_ADS Adverts\r\n");
  RunResult once = run_talverin(dir, {"new.cfg"});
  EXPECT_NE(once.err.find("talverin: warning: squish.cfg holds 1 of the list's" + again),
            std::string::npos)
      << once.err;
}

TEST(Mistakes, APlainRunWarnsOfThemAndWritesAsBefore) {
  TempDir dir;
  write_last_weeks_files(dir);
  // Two mistakes at once, each of which stops an update. The inner call changes the Squish file
  // name and the outer one the keyword.
  dir.write("fido.cfg", replaced(replaced(dir.read("fido.cfg"), "SQCFG squish.cfg",
                                          "SQCFG squsih.cfg"),
                                 "GROUP F", "GROPU F"));
  RunResult run = run_talverin(dir, {"fido.cfg"});
  EXPECT_EQ(run.status, 0);
  // The misspelled name stands in the place of squish.cfg: a plain run takes it as written and
  // makes that file.
  EXPECT_EQ(run.out, written("squsih.cfg") + written("sqafix.cfg") + written("msgarea.ctl") +
                         written("areas.hpt") + written("areas.toml"));
  const std::string warning = "talverin: warning: ";
  // The same findings as with --update, but as warnings and partly in other words: the unknown
  // keyword comes without a suggestion, and the other two without the name of the settings file.
  for (const std::string& line :
       {warning + "fido.cfg line 8: \"GROPU\" is not a keyword; the line sets nothing\n",
        warning + "SQCFG \"squsih.cfg\" names no file, so a new one would be made; did you "
                  "mean \"squish.cfg\"?\n",
        warning + "GROUP \"\" is not a single letter A to Z, which SqaFix rejects\n"})
    EXPECT_NE(run.err.find(line), std::string::npos) << line << run.err;
  EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
  EXPECT_TRUE(dir.exists("squsih.cfg"));
}

}  // namespace
