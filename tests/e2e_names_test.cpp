// End-to-end runs of one file named two ways, as the host resolves names:
// on Windows a name's trailing dots and blanks are dropped and letters have
// no case, so "squish.cfg." is "SQUISH.CFG" is "squish.cfg". The second stage
// of one file is refused, and two runs that spell one file two ways meet at
// one lock.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "console_text.h"
#include "run_tool.h"

namespace {

using Names = std::vector<std::string>;

const std::string kEarlierStage =
    "\nAn earlier stage of this run writes this file; it gets the entries of that stage only.";
const std::string kBoneFile = "\nIt is the bone file, which is read and never written.";

// No SQSTR is set, so the line ends in the blanks that pad the path to its column. SqaFix has no
// flags either and ends at the quote.
const std::string kSquishLine = "EchoArea GENERAL                /msg/GENERAL            \r\n";
const std::string kSqafixLine = "EchoArea GENERAL                A       \"General chat\"\r\n";

struct SpellingCase {
  const char* name;
  bool one_file_on_windows;
  bool one_file_here;  // on this host's own build
  // Where it names another file: one slip of the keys from "squish.cfg",
  // which an update takes for a mistyped name of it, when that exists.
  bool mistyped = false;
};

// Names of "squish.cfg" as Windows and as this host resolve them.
const SpellingCase kSpellings[] = {
    {"squish.cfg.", true, false, true},   {"squish.cfg ", true, false},
    {"squish.cfg. .", true, false},       {"squish.cfg..", true, false},
    {"SQUISH.CFG", true, false, true},    {"Squish.Cfg.", true, false, true},
    {"./squish.cfg", true, true},         {".\\squish.cfg", true, false},
    {"./squish.cfg .", true, false},      {"squish.cfgx", false, false, true},
    {".squish.cfg", false, false, true},
};

// And of the bone file "areas.na".
const SpellingCase kBoneSpellings[] = {
    {"areas.na.", true, false}, {"areas.na ", true, false}, {"AREAS.NA", true, false},
    {"./areas.na", true, true}, {".\\areas.na. ", true, false}, {"areas.nax", false, false},
};

bool one_file_here(const SpellingCase& c) {
  // "SQUISH.CFG" is the same file as "squish.cfg" in the Windows column but a second file here,
  // while "./squish.cfg" is the same file in both. The tests expect a refusal or two separate
  // files according to this answer.
  return under_runner() ? c.one_file_on_windows : c.one_file_here;
}

TEST(OneFileTwoNames, TheSecondStageOfOneFileIsRefusedAndTheFirstKeepsItsEntries) {
  for (const SpellingCase& c : kSpellings) {
    for (bool exists : {false, true}) {
      for (const char* mode : {"", "--update", "--dry-run"}) {
        TempDir dir;
        dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG " + std::string(c.name) +
                               "\r\nSQPATH /msg/\r\nGROUP A\r\n");
        dir.write("areas.na", "GENERAL General chat\r\n");
        if (exists) dir.write("squish.cfg", "; Squish areas\r\n");
        std::string old = exists ? "; Squish areas\r\n" : "";
        std::vector<std::string> args{"t.cfg"};
        if (*mode) args.insert(args.begin(), mode);
        RunResult run = run_talverin(dir, args);
        std::string name = std::string("\"") + c.name + "\" " + (exists ? "existing " : "") + mode;
        if (std::string(mode) == "--dry-run") {
          // Nothing is written; the second stage is refused all the same.
          bool refused = run.out.find(kEarlierStage) != std::string::npos;
          EXPECT_EQ(refused, one_file_here(c)) << name << run.out;
          EXPECT_EQ(run.status, refused ? 1 : 0) << name;
          EXPECT_EQ(dir.exists("squish.cfg"), exists) << name;
          EXPECT_EQ(exists ? dir.read("squish.cfg") : old, old) << name;
          continue;
        }
        char last = std::string(c.name).back();
        bool mistyped = exists && c.mistyped && !one_file_here(c);
        if (std::string(mode) == "--update" && (last == ' ' || last == '\t' || mistyped)) {
          // A name that ends in a blank, or one a slip from the name of a
          // file beside it, is a mistake an update stops at.
          EXPECT_EQ(run.out, "") << name;
          EXPECT_NE(run.err.find("talverin: error: t.cfg line 3: SQACFG"), std::string::npos)
              << name << run.err;
          if (mistyped) {
            EXPECT_NE(run.err.find("names no file, so a new one would be made; did you mean "
                                   "\"squish.cfg\"?"),
                      std::string::npos)
                << name << run.err;
          }
          EXPECT_EQ(run.status, 1) << name;
          EXPECT_EQ(dir.exists("squish.cfg"), exists) << name;
          EXPECT_EQ(exists ? dir.read("squish.cfg") : old, old) << name;
          continue;
        }
        if (one_file_here(c)) {
          std::string said =
              written("squish.cfg") + cannot_open("SqaFix config file", c.name) + kEarlierStage;
          EXPECT_EQ(run.out, *mode ? line_ended(said) : said) << name;
          EXPECT_EQ(run.status, 1) << name;
          EXPECT_EQ(dir.read("squish.cfg"), old + kSquishLine) << name;
          Names expected{"areas.na", "squish.cfg", "t.cfg"};
          EXPECT_EQ(dir.list(), expected) << name;
        } else {
          EXPECT_EQ(run.out, written("squish.cfg") + written(c.name)) << name;
          EXPECT_EQ(run.status, 0) << name;
          EXPECT_EQ(dir.read("squish.cfg"), old + kSquishLine) << name;
          EXPECT_EQ(dir.read(c.name), kSqafixLine) << name;
        }
      }
    }
  }
}

TEST(OneFileTwoNames, TheBoneFileUnderAnotherNameIsNeverWritten) {
  for (const SpellingCase& c : kBoneSpellings) {
    const std::string bone_name = c.name;
    TempDir dir;
    // SqaFix is the sole stage here, so a refusal can't come from an earlier stage and must be due
    // to the bone file.
    dir.write("t.cfg", "BONE areas.na\r\nSQACFG " + bone_name + "\r\nGROUP A\r\n");
    dir.write("areas.na", "GENERAL General chat\r\n");
    RunResult run = run_talverin(dir, {"t.cfg"});
    std::string name = "\"" + bone_name + "\"";
    if (one_file_here(c)) {
      EXPECT_EQ(run.out, cannot_open("SqaFix config file", bone_name) + kBoneFile) << name;
      EXPECT_EQ(run.status, 1) << name;
      EXPECT_EQ(dir.list(), (Names{"areas.na", "t.cfg"})) << name;
    } else {
      EXPECT_EQ(run.out, written(bone_name)) << name;
      EXPECT_EQ(dir.read(bone_name), kSqafixLine) << name;
    }
    // Holds for both outcomes, also where a similar name such as "areas.nax" was written next to
    // it.
    EXPECT_EQ(dir.read("areas.na"), "GENERAL General chat\r\n") << name;
  }
}

struct TwoNamesCase {
  const char* name;
  std::string first, second;  // the names of the first and second stage's file
  bool two_settings;          // named by two settings files (else by one)
  std::string out;
};

// Directories and folders that do not exist are told apart alike on every
// host: a directory is never a file to write, and two names in a missing
// folder are compared as names.
TEST(OneFileTwoNames, DirectoriesAndMissingFoldersAreJudgedAlikeOnEveryHost) {
  const std::string same_files =
      "talverin: \"b.cfg\" names SQACFG \"./out\" where \"a.cfg\" names SQACFG \"out\": the "
      "settings files of one run name the same files\n";
  const std::string directory = "\nIt is a directory.";
  const std::string no_folder = "\nThe directory \"no\" does not exist.";
  const std::string through_file =
      "\nThe path goes through \"afile\", which is a file, not a directory.";
  const TwoNamesCase cases[] = {
      {"a directory named two ways by two settings files", "sq.cfg", "out", true, same_files},
      {"a directory named by both stages", "out", "out", false,
       cannot_open("Squish config file", "out") + directory +
           cannot_open("SqaFix config file", "out") + directory},
      // The second stage of a file that the first could not take gets the
      // first one's reason, not that it gets the first one's entries.
      {"a missing folder, two spellings", "no/x.cfg", "./no/x.cfg", false,
       cannot_open("Squish config file", "no/x.cfg") + no_folder +
           cannot_open("SqaFix config file", "./no/x.cfg") + no_folder},
      {"a missing folder, one name twice", "no/x.cfg", "no/x.cfg", false,
       cannot_open("Squish config file", "no/x.cfg") + no_folder +
           cannot_open("SqaFix config file", "no/x.cfg") + no_folder},
      {"a missing folder, two files", "no/x.cfg", "no/y.cfg", false,
       cannot_open("Squish config file", "no/x.cfg") + no_folder +
           cannot_open("SqaFix config file", "no/y.cfg") + no_folder},
      // Separators at its end, in any number, still name a directory.
      {"a directory named with separators at its end", "out//", "./out///", false,
       cannot_open("Squish config file", "out//") + directory +
           cannot_open("SqaFix config file", "./out///") + directory},
      // A path through a file says so, whichever part of it is the file.
      {"a path through a file", "afile/x.cfg", "afile/sub/y.cfg", false,
       cannot_open("Squish config file", "afile/x.cfg") + through_file +
           cannot_open("SqaFix config file", "afile/sub/y.cfg") + through_file},
  };
  for (const TwoNamesCase& c : cases) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "out");
    dir.write("afile", "");
    dir.write("areas.na", "GENERAL General chat\r\n");
    std::vector<std::string> configs{"t.cfg"};
    if (c.two_settings) {
      dir.write("a.cfg", "BONE areas.na\r\nSQCFG " + c.first + "\r\nSQACFG out\r\nGROUP A\r\n");
      dir.write("b.cfg", "BONE areas.na\r\nSQCFG " + c.first + "\r\nSQACFG ./out\r\nGROUP A\r\n");
      configs = {"a.cfg", "b.cfg"};
    } else {
      dir.write("t.cfg", "BONE areas.na\r\nSQCFG " + c.first + "\r\nSQACFG " + c.second +
                             "\r\nGROUP A\r\n");
    }
    Names before = dir.list();
    for (const char* mode : {"", "--update"}) {
      std::vector<std::string> args = configs;
      if (*mode) args.insert(args.begin(), mode);
      RunResult run = run_talverin(dir, args);
      std::string name = std::string(c.name) + " " + mode;
      EXPECT_EQ(run.out, *mode ? line_ended(c.out) : c.out) << name;
      EXPECT_EQ(run.status, 1) << name;
      EXPECT_EQ(dir.list(), before) << name;
    }
  }
}

TEST(OneFileTwoNames, AFileNamedAsTheLockOrNewFileOfAnotherIsRefusedAndTheOtherWritten) {
  // Every pair of stages: one file names the lock, or the new file, that
  // the run makes beside the other's.
  const struct {
    const char* keyword;
    const char* kind;
    const char* path;
  } stages[] = {{"SQCFG", "Squish config file", "squish.cfg"},
                {"SQACFG", "SqaFix config file", "sqafix.cfg"},
                {"MSGCTL", "MsgArea.Ctl file", "msgarea.ctl"},
                {"HPTCFG", "Husky config file", "areas.hpt"},
                {"MAXAREAS", "Maximus areas file", "areas.toml"}};
  for (const auto& other : stages) {
    for (const auto& named : stages) {
      if (&named == &other) continue;
      for (const char* suffix : {".talverin-lock", ".talverin-new"}) {
        std::string beside = std::string(other.path) + suffix;
        std::string name = std::string(named.keyword) + " " + beside;
        TempDir dir;
        dir.write("areas.na", "GENERAL General chat\r\n");
        dir.write("t.cfg", "BONE areas.na\r\nSQPATH msg/\r\nGROUP A\r\nORIGIN . . BBS\r\n" +
                               std::string(other.keyword) + " " + other.path + "\r\n" +
                               named.keyword + " " + beside + "\r\n");
        RunResult run = run_talverin(dir, {"t.cfg"});
        std::string refused =
            cannot_open(named.kind, beside) +
            (suffix == std::string(".talverin-lock")
                 ? "\nIt is the lock that talverin takes beside \"" + std::string(other.path) +
                       "\" while it writes that file: name another file."
                 : "\nIt is the new file that talverin writes beside \"" + std::string(other.path) +
                       "\" before it puts it in place: name another file.");
        bool other_first = &other < &named;
        EXPECT_EQ(run.out, other_first ? written(other.path) + refused : refused + written(other.path))
            << name;
        EXPECT_EQ(run.status, 1) << name;
        // The other file is as a run of it alone makes it.
        TempDir alone;
        alone.write("areas.na", "GENERAL General chat\r\n");
        alone.write("t.cfg", "BONE areas.na\r\nSQPATH msg/\r\nGROUP A\r\nORIGIN . . BBS\r\n" +
                                 std::string(other.keyword) + " " + other.path + "\r\n");
        ASSERT_EQ(run_talverin(alone, {"t.cfg"}).status, 0) << name;
        EXPECT_EQ(dir.read(other.path), alone.read(other.path)) << name;
        Names left{"areas.na", other.path, "t.cfg"};
        std::sort(left.begin(), left.end());
        EXPECT_EQ(dir.list(), left) << name;
      }
    }
  }
}

TEST(OneFileTwoNames, MsgareaCtlAndTheMaximusFileOnOneFileRefuseTheSecond) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nMSGCTL areas.ctl\r\nMAXAREAS ./areas.ctl\r\nSQPATH /msg/\r\n"
                     "ORIGIN . . BBS\r\n");
  dir.write("areas.na", "GENERAL General chat\r\n");
  for (const char* mode : {"", "--update"}) {
    std::vector<std::string> args{"t.cfg"};
    if (*mode) args.insert(args.begin(), mode);
    RunResult run = run_talverin(dir, args);
    // The first run writes the file; the update finds nothing new in it.
    std::string first =
        *mode ? "\n areas.ctl: nothing new, left as it was.\n" : written("areas.ctl");
    // An update's output ends with a line end.
    std::string said = first + cannot_open("Maximus areas file", "./areas.ctl") + kEarlierStage;
    EXPECT_EQ(run.out, *mode ? line_ended(said) : said) << mode;
    EXPECT_EQ(run.status, 1) << mode;
  }
  EXPECT_EQ(dir.read("areas.ctl").rfind(" MsgArea GENERAL\r\n", 0), 0u);
}

// Areas whose short names are their tags, so that none clash.
std::string areas(int from, int to) {
  // `to` itself is left out, so areas(0, 3000) and areas(3000, 6000) meet without sharing a tag.
  std::string bone;
  for (int i = from; i < to; ++i) bone += "AREA" + std::to_string(i) + " Area " + std::to_string(i) + "\r\n";
  return bone;
}

int count_of(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

TEST(OneFileTwoNames, TwoRunsAtOnceThatSpellOneFileTwoWaysMeetAtOneLock) {
  // Each run adds areas of its own list; a run that says it wrote the file
  // must find its areas there, each once, whatever the other did.
  const std::string other_name = under_runner() ? "squish.cfg." : "./squish.cfg";
  TempDir dir;
  dir.write("a.cfg", "BONE a.na\r\nSQCFG squish.cfg\r\nSQPATH /msg/\r\n");
  dir.write("b.cfg", "BONE b.na\r\nSQCFG " + other_name + "\r\nSQPATH /msg/\r\n");
  dir.write("a.na", areas(0, 3000));
  dir.write("b.na", areas(3000, 6000));
  for (int round = 0; round < 10; ++round) {
    dir.write("squish.cfg", "; Squish areas\r\n");
    RunResult b;
    RunOptions together;
    together.while_running = [&](int) { b = run_talverin(dir, {"--update", "b.cfg"}); };
    RunResult a = run_talverin(dir, {"--update", "a.cfg"}, together);
    std::string file = dir.read("squish.cfg");
    bool a_wrote = a.out == written("squish.cfg");
    bool b_wrote = b.out == written(other_name);
    // What both runs said, should the file not show it.
    std::string said = "round " + std::to_string(round) + "\n--- a:\n" + a.out + a.err +
                       "\n--- b:\n" + b.out + b.err;
    EXPECT_TRUE(a_wrote || a.out.find("Another run of talverin") != std::string::npos) << said;
    EXPECT_TRUE(b_wrote || b.out.find("Another run of talverin") != std::string::npos) << said;
    EXPECT_EQ(count_of(file, "EchoArea AREA0 "), a_wrote ? 1 : 0) << said;
    EXPECT_EQ(count_of(file, "EchoArea AREA2999 "), a_wrote ? 1 : 0) << said;
    EXPECT_EQ(count_of(file, "EchoArea AREA3000 "), b_wrote ? 1 : 0) << said;
    EXPECT_EQ(count_of(file, "EchoArea AREA5999 "), b_wrote ? 1 : 0) << said;
    EXPECT_EQ(count_of(file, "\r\n"), 1 + (a_wrote ? 3000 : 0) + (b_wrote ? 3000 : 0)) << said;
    EXPECT_EQ(dir.list(), (Names{"a.cfg", "a.na", "b.cfg", "b.na", "squish.cfg"})) << said;
  }
}

}  // namespace
