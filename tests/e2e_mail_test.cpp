// End-to-end runs of the weekly job as its mail and log show it: lines
// that mail carries, new areas grouped by the files they are new to, the
// two streams in the order the run said things, includes found where the
// programs run, and the sysop's own entries and comments left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console_text.h"
#include "networks.h"
#include "run_tool.h"

namespace {

// A closing line end adds no empty line at the end, and a CR before the LF stays part of its line,
// so it counts in the lengths measured below.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The search goes on one character after each hit, so overlapping hits count separately: "aa" is
// found twice in "aaa".
std::size_t times_in(const std::string& text, const std::string& part) {
  std::size_t times = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++times;
  return times;
}

// A network's settings naming the files by long paths, as a sysop's cron
// job names them; `more` is added at the end.
std::string long_network(const std::string& bone, const std::string& net,
                         const std::string& group, int num1, const std::string& more = "") {
  // This must be the same folder the first test creates and looks for in the messages. The three
  // networks share its files, and their NUM1 values lie far enough apart that the numbers do not
  // meet: 150 areas from 1 end at 150, well before 1000.
  const std::string folder = "home/sysop/fidonet/configuration/of/the/node/";
  return "BONE " + bone + "\r\nSQCFG " + folder + "squish.cfg\r\nSQACFG " + folder +
         "sqafix.cfg\r\nMSGCTL " + folder + "msgarea.ctl\r\nSQPATH /var/spool/fido/msg/" + net +
         "/\r\nGROUP " + group + "\r\nMANS NUMBER\r\nNUM1 " + std::to_string(num1) +
         "\r\nORIGIN . . " + net + " BBS\r\n" + more;
}

// A list of `count` areas with long tags.
std::string long_list(const std::string& prefix, int count) {
  // A FIDO tag has 50 to 52 characters, below the 64 at which an area is left out of the Squish
  // files. The 150 of them come to 7,690 characters before any separator, so told on one line they
  // would be far too long for mail.
  std::string list;
  for (int i = 0; i < count; ++i)
    list += prefix + ".PROGRAMMING.LANGUAGES.AND.VINTAGE.COMPUTERS." + std::to_string(i) +
            " Area number " + std::to_string(i) + "\r\n";
  return list;
}

// The first pass creates the files of three networks, the second names two more files in the
// settings and finds the older ones already filled. The order of the passes matters, since the
// second only has areas "new to" some files because of the first.
TEST(Mail, TheWeeksOfThreeNetworksWithHuskyAndMaximusAddedAreLinesMailCarries) {
  TempDir dir;
  const std::string folder = "home/sysop/fidonet/configuration/of/the/node/";
  // The settings name their files inside this nested folder, so it is made before the first run.
  std::filesystem::create_directories(dir.path() / folder);
  const std::string husky = "HPTCFG " + folder + "areas.hpt\r\nMAXAREAS " + folder +
                            "areas.toml\r\n";
  dir.write("fido.na", long_list("FIDO", 150));
  dir.write("fsx.na", long_list("FSX", 30));
  dir.write("tqw.na", long_list("TQW", 20));
  for (bool added : {false, true}) {
    dir.write("fido.cfg", long_network("fido.na", "fido", "F", 1, added ? husky : ""));
    dir.write("fsx.cfg", long_network("fsx.na", "fsx", "X", 1000, added ? husky : ""));
    dir.write("tqw.cfg", long_network("tqw.na", "tqw", "T", 2000, added ? husky : ""));
    if (added) dir.write(folder + "areas.hpt", "");
    RunResult run = run_talverin(dir, with({"--update"}));
    ASSERT_EQ(run.status, 0) << run.out;
    std::string name = added ? "Husky and Maximus added" : "the first week";
    // Every line is one mail carries; the lists of names wrap at 78
    // columns, each line after the first indented.
    for (const std::string& line : lines_of(run.err)) {
      // 998 characters without the line end is the most the Internet mail format allows in a line.
      // It holds for each line of the error stream, warnings included.
      EXPECT_LE(line.size(), 998u) << name << ": " << line;
      // A search backwards from position 0 can only match at the start, so these are tests of how
      // a line begins. The last one takes in the indented lines that carry a wrapped list on;
      // other messages are held to the mail limit alone.
      bool listed = line.rfind("talverin: fido.na:", 0) == 0 ||
                    line.rfind("talverin: fsx.na:", 0) == 0 ||
                    line.rfind("talverin: tqw.na:", 0) == 0 || line.rfind("            ", 0) == 0;
      if (listed) {
        EXPECT_LE(line.size(), 78u) << name << ": " << line;
      }
    }
    // The wrapped lists are joined again, so that a search does not fail just because a name or a
    // file landed on the next line.
    const std::string all_new = unwrapped(run.err);
    if (!added) {
      EXPECT_NE(all_new.find("talverin: fido.na: 150 new areas: FIDO.PROGRAMMING."),
                std::string::npos)
          << run.err;
      // The checks after this are for the second pass, where the areas are known to the older
      // files and no longer wholly new.
      continue;
    }
    // The areas are new to the two new files only, and told so, each list
    // naming those files once.
    for (const char* list : {"fido.na: new to ", "fsx.na: new to ", "tqw.na: new to "})
      EXPECT_NE(all_new.find(std::string("talverin: ") + list + folder + "areas.hpt and " +
                             folder + "areas.toml: "),
                std::string::npos)
          << list << run.err;
    EXPECT_NE(all_new.find("areas.toml: 150 areas: FIDO."), std::string::npos) << run.err;
    EXPECT_EQ(all_new.find("new areas"), std::string::npos) << run.err;
    // Three is one mention for each network's list. Naming the file again for each area or each
    // wrapped line would raise the count.
    EXPECT_EQ(times_in(all_new, folder + "areas.hpt"), 3u) << run.err;
  }
}

// Runs with --quiet as well, since the cause of a failure and its summary must be told even then.
TEST(Mail, AFailingUpdateInOneLogTellsTheCauseBeforeTheSummaryAndEndsItsLastLine) {
  for (bool quiet : {false, true}) {
    TempDir dir;
    write_networks(dir);
    ASSERT_EQ(run_talverin(dir, with({"--update"})).status, 0);
    // The added area gives the update something to write; the first run had already brought the
    // files up to the list.
    dir.write("fido.na", dir.read("fido.na") + "ANTENNAS Antennas\r\n");
    // A directory in the place of the file cannot be opened as one, which makes this single file
    // fail while the others could still be written.
    std::filesystem::remove(dir.path() / "areas.toml");
    std::filesystem::create_directory(dir.path() / "areas.toml");
    RunOptions one_log;
    // Both streams go into run.out in the order they were written, the only way to see whether the
    // cause comes before the summary.
    one_log.one_stream = true;
    std::vector<std::string> options{"--update"};
    if (quiet) options.push_back("--quiet");
    RunResult run = run_talverin(dir, with(options), one_log);
    std::string name = quiet ? "--quiet" : "plain";
    EXPECT_EQ(run.status, 1) << name;
    const std::string& log = run.out;
    std::size_t cause = log.find("Could not open Maximus areas file");
    std::size_t summary = log.find("talverin: no file was changed: areas.toml failed");
    // Both positions are asserted before they are compared: a missing summary would be npos,
    // greater than any position, and the order check would pass on it.
    ASSERT_NE(cause, std::string::npos) << name << log;
    ASSERT_NE(summary, std::string::npos) << name << log;
    EXPECT_LT(cause, summary) << name << log;
    // Every message starts a line of its own, and the log ends a line.
    for (std::size_t at = log.find("talverin: "); at != std::string::npos;
         at = log.find("talverin: ", at + 1))
      EXPECT_TRUE(at == 0 || log[at - 1] == '\n') << name << log;
    // The assertions above have shown that the log is not empty, which back() needs.
    EXPECT_EQ(log.back(), '\n') << name;
    EXPECT_NE(log.find("It is a directory.\n"), std::string::npos) << name << log;
  }
}

// The run takes place in the directory above, so a name such as "fido.sq" is not found there and
// has to be looked up in squish, the folder of the file that names it.
TEST(Includes, AreLookedForBesideTheFileThatNamesThemWhenNotInTheCurrentDirectory) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "max");
  std::filesystem::create_directories(dir.path() / "squish");
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish/squish.cfg\r\nMSGCTL max/msgarea.ctl\r\n"
                     "SQPATH /msg/\r\nMANS NUMBER\r\nNUM1 1\r\nORIGIN . . BBS\r\n");
  dir.write("areas.na", "LOCAL Local\r\nFIDO Fido\r\nOLD Old\r\nNEW New\r\n");
  // As the tosser and the BBS find them from their own folders.
  dir.write("squish/squish.cfg", "Include fido.sq\r\nAreasBBS areas.bbs\r\n");
  // FIDO is held by Squish only through this include, OLD only through the AreasBBS file and LOCAL
  // by the control file only through its own. Each stands for one way of finding an area.
  dir.write("squish/fido.sq", "EchoArea FIDO /msg/FIDO\r\n");
  dir.write("squish/areas.bbs", "/msg/OLD OLD\r\n");
  dir.write("max/msgarea.ctl", "Include local.ctl\r\n");
  dir.write("max/local.ctl", " MsgArea 5\r\n  Tag LOCAL\r\n  Path /msg/LOCAL\r\n End MsgArea\r\n");
  RunResult run = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(run.status, 0) << run.out;
  // NEW is in neither file, so it is new as such, while the others are new to just the file whose
  // includes lack them. The exact match also rules out any warning about an include that was not
  // found.
  EXPECT_EQ(unwrapped(run.err),
            "talverin: 1 new area: NEW\n"
            "talverin: new to squish/squish.cfg: 1 area: LOCAL\n"
            "talverin: new to max/msgarea.ctl: 2 areas: FIDO, OLD\n")
      << run.err;
  std::string squish = dir.read("squish/squish.cfg");
  // FIDO stands in the included file, so writing it here too would configure it twice.
  EXPECT_EQ(squish.find("EchoArea FIDO"), std::string::npos) << squish;
  EXPECT_NE(squish.find("EchoArea NEW"), std::string::npos) << squish;

  // One found nowhere names both folders and the system's reason.
  dir.write("max/msgarea.ctl", "Include gone.ctl\r\n");
  // The control file now includes a file that is in neither folder, and the run has to fail
  // instead of guessing which areas it holds.
  RunResult gone = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(gone.status, 1);
  // Under a runner the directory is left out of the expected text, and the check then ends at the
  // opening quote. The next check starts at the closing quote, so it holds in both cases.
  const std::string here = under_runner() ? "" : dir.path().string();
  EXPECT_NE(gone.out.find("It includes \"gone.ctl\", which cannot be read from the current "
                          "directory \"" + here),
            std::string::npos)
      << gone.out;
  EXPECT_NE(gone.out.find("\" nor from \"max\": No such file or directory.\n"), std::string::npos)
      << gone.out;
}

TEST(Keep, TheSysopsOwnEntriesAreNeitherToldNorTaken) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQACFG sqafix.cfg\r\nGROUP A\r\nKEEP FIDONEWS\r\n"
                     "KEEP ARCHIVE.*\r\nKEEP TYPO\r\n");
  dir.write("areas.na", "FIDONEWS The weekly news\r\nSYSOP Sysops\r\n");
  // Two entries differ from the list's text and two are in no list, and in each pair KEEP names
  // one. SYSOP and GONE must therefore be told, FIDONEWS and ARCHIVE.1998 passed over.
  const std::string sqafix = "EchoArea FIDONEWS A \"My own news\"\r\n"
                             "EchoArea SYSOP A \"Old sysops\"\r\n"
                             "EchoArea ARCHIVE.1998 A \"Kept for its messages\"\r\n"
                             "EchoArea GONE A \"Dropped\"\r\n";
  for (bool descriptions : {false, true}) {
    // Written afresh for each mode, since a run with --descriptions changes it.
    dir.write("sqafix.cfg", sqafix);
    std::vector<std::string> args{"--update", "t.cfg"};
    if (descriptions) args.insert(args.begin() + 1, "--descriptions");
    RunResult run = run_talverin(dir, args);
    std::string name = descriptions ? "--descriptions" : "--update";
    EXPECT_EQ(run.status, 0) << name;
    const std::string err = unwrapped(run.err);
    EXPECT_EQ(err.find("FIDONEWS"), std::string::npos) << name << err;
    EXPECT_EQ(err.find("ARCHIVE"), std::string::npos) << name << err;
    // GONE directly after the colon and before the line end shows that it is the only area told as
    // dropped by the list.
    EXPECT_NE(err.find("nothing is removed: GONE\n"), std::string::npos) << name << err;
    EXPECT_NE(err.find("SYSOP \"Old sysops\" -> \"Sysops\""), std::string::npos) << name << err;
    EXPECT_NE(err.find("talverin: warning: t.cfg line 6: KEEP \"TYPO\" matches no area the files "
                       "hold\n"),
              std::string::npos)
        << name << err;
    // --descriptions takes the list's text for SYSOP alone.
    std::string after = dir.read("sqafix.cfg");
    EXPECT_NE(after.find("\"My own news\""), std::string::npos) << name;
    // The old text must be gone exactly when --descriptions was given; a plain update tells of the
    // difference but leaves it in the file.
    EXPECT_EQ(after.find("\"Old sysops\"") == std::string::npos, descriptions) << name;
  }
}

struct CommentedCase {
  const char* keyword;
  const char* file;
  std::string bytes;  // with FSX_BOT commented out on line 2
};

TEST(Commented, AnAreaAFileHoldsCommentedOutIsToldWithItsLineAndTheSkipThatLeavesItOut) {
  const CommentedCase cases[] = {
      {"SQCFG", "squish.cfg", "EchoArea FSX_GEN /msg/FSX_GEN\r\n;EchoArea FSX_BOT /msg/FSX_BOT\r\n"},
      {"SQACFG", "sqafix.cfg",
       "EchoArea FSX_GEN X \"General\"\r\n  ; EchoArea FSX_BOT X \"Bots\"\r\n"},
      {"MSGCTL", "msgarea.ctl",
       " MsgArea FSX_GEN\r\n;         Tag     FSX_BOT\r\n Tag FSX_GEN\r\n End MsgArea\r\n"},
      {"HPTCFG", "areas.hpt", "EchoArea FSX_GEN /msg/FSX_GEN\n#EchoArea FSX_BOT /msg/FSX_BOT\n"},
  };
  for (const CommentedCase& c : cases) {
    TempDir dir;
    // The same settings serve all four files, with just the keyword and the file name changed.
    dir.write("fsx.cfg", "BONE fsx.na\r\n" + std::string(c.keyword) + " " + c.file +
                             "\r\nSQPATH /msg/\r\nGROUP X\r\nORIGIN . . BBS\r\n");
    dir.write("fsx.na", "FSX_GEN General\r\nFSX_BOT Bots\r\n");
    dir.write(c.file, c.bytes);
    RunResult run = run_talverin(dir, {"--update", "fsx.cfg"});
    EXPECT_EQ(run.status, 0) << c.file << run.out;
    EXPECT_EQ(unwrapped(run.err), "talverin: 1 new area: FSX_BOT\ntalverin: FSX_BOT, commented "
                                  "out in " + std::string(c.file) + " line 2, is added again; a "
                                  "line \"SKIP FSX_BOT\" in fsx.cfg leaves it out\n")
        << c.file;
    // It is added all the same, once.
    std::string after = dir.read(c.file);
    // The old bytes must be an unchanged start of the file, so the commented line stays and the
    // area is added after it.
    EXPECT_EQ(after.substr(0, c.bytes.size()), c.bytes) << c.file;
    // The search begins behind the old bytes, since from the start it would find the commented
    // mention and prove nothing.
    EXPECT_NE(after.find("FSX_BOT", c.bytes.size()), std::string::npos) << c.file;
    // With the SKIP line, nothing.
    dir.write(c.file, c.bytes);
    dir.write("fsx.cfg", dir.read("fsx.cfg") + "SKIP FSX_BOT\r\n");
    RunResult skipped = run_talverin(dir, {"--update", "fsx.cfg"});
    // Without the area to add there is nothing to tell, so the commented line alone must not bring
    // up the message.
    EXPECT_EQ(skipped.err, "") << c.file;
    EXPECT_EQ(dir.read(c.file), c.bytes) << c.file;
  }
}

// The list has a description for OS2 and the entry has none. That must not count as a difference,
// neither to tell nor, with --descriptions, to fill in.
TEST(Descriptions, AnEntryWithoutADescriptionIsNeverToldNorTaken) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQACFG sqafix.cfg\r\nGROUP A\r\n");
  dir.write("areas.na", "OS2 OS/2 and eComStation\r\n");
  const std::string sqafix = "EchoArea OS2 A\r\n";
  dir.write("sqafix.cfg", sqafix);
  // The first mode is a plain update, the second adds --descriptions to it. The file is not
  // written again in between, since neither run may change a byte of it.
  for (const char* mode : {"--update", "--descriptions"}) {
    std::vector<std::string> args{"--update", "t.cfg"};
    if (std::string(mode) == "--descriptions") args.insert(args.begin() + 1, mode);
    RunResult run = run_talverin(dir, args);
    EXPECT_EQ(run.status, 0) << mode;
    EXPECT_EQ(run.err, "") << mode;
    EXPECT_EQ(dir.read("sqafix.cfg"), sqafix) << mode;
  }
}

}  // namespace
