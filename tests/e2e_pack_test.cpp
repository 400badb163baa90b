// End-to-end runs of lists as the networks' info packs ship them: banners
// of "%", "#" and ";" lines, a lone dash between tag and description, LF
// line ends and no last line end, and the file echo list that a pack holds
// beside its echomail list under the same extension.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console_text.h"
#include "networks.h"
#include "run_tool.h"

namespace {

using Names = std::vector<std::string>;

// Each mode gets two fresh directories, one with the pack's list and one with the clean list, and
// the runs are compared with each other. The directories are rebuilt for each mode so that no mode
// starts from files an earlier one wrote.
TEST(InfoPackList, GivesEveryFileWhatTheSameListWrittenCleanlyGives) {
  const std::vector<std::vector<std::string>> modes = {{}, {"--update"}, {"--dry-run"}};
  for (const std::vector<std::string>& mode : modes) {
    std::string shown = mode.empty() ? "plain" : mode[0];
    TempDir pack;
    pack.write("t.cfg", pack_settings_for("tqw.na"));
    pack.write("tqw.na", read_fixture("pack/tqw.na"));
    TempDir clean;
    clean.write("t.cfg", pack_settings_for("clean.na"));
    clean.write("clean.na", read_fixture("pack/clean.na"));
    std::vector<std::string> args = mode;
    args.push_back("t.cfg");
    RunResult from_pack = run_talverin(pack, args);
    RunResult from_clean = run_talverin(clean, args);
    EXPECT_EQ(from_pack.status, 0) << shown << from_pack.out;
    // The two lists have different file names, so this also requires that standard output does not
    // name the list. Standard error is left out of the comparison.
    EXPECT_EQ(from_pack.out, from_clean.out) << shown;
    EXPECT_EQ(contents(pack), contents(clean)) << shown;
    // Two runs that went wrong in the same way would still be equal, so the plain run is also held
    // against fixed bytes.
    if (mode.empty()) {
      EXPECT_EQ(pack.read("sqafix.cfg"), read_fixture("pack/sqafix.cfg.expected"));
    }
  }
}

TEST(InfoPackList, AnUpdateTellsADescriptionWrittenWithTheDashAsChanged) {
  TempDir dir;
  dir.write("t.cfg", "BONE tqw.na\r\nSQACFG sqafix.cfg\r\nGROUP T\r\n");
  dir.write("tqw.na", read_fixture("pack/tqw.na"));
  // As a run that took the dash for text wrote it.
  const std::string old =
      "EchoArea TQW_ADS                T       \"- BBS Adverts\"\r\n"
      "EchoArea TQW_RETRO              T       \"-- Retro computing --\"\r\n";
  dir.write("sqafix.cfg", old);
  RunResult run = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(run.status, 0) << run.out;
  // The count is 1 although both old descriptions start with dashes: "-- Retro computing --"
  // agrees with the list as it stands, so only a lone dash is taken off.
  EXPECT_NE(unwrapped(run.err).find("talverin: 1 description differs from the list: TQW_ADS "
                                    "\"- BBS Adverts\" -> \"BBS Adverts\" (sqafix.cfg)\n"),
            std::string::npos)
      << run.err;
  // The new areas follow, the two the file has left out.
  std::string added;
  std::string all = read_fixture("pack/sqafix.cfg.expected");
  // Each step takes one line together with its line end, so the pieces join up again byte for
  // byte. The expected file must end in a newline: without one, find gives npos, adding 1 wraps
  // end to 0, and the loop starts over without end.
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find('\n', at) + 1;
    std::string line = all.substr(at, end - at);
    // The space after the tag keeps a longer tag that merely begins with the same letters from
    // being dropped as well.
    if (line.rfind("EchoArea TQW_ADS ", 0) != 0 && line.rfind("EchoArea TQW_RETRO ", 0) != 0)
      added += line;
    at = end;
  }
  // The update reports the differing description but leaves the old line as it was, and puts new
  // areas after it.
  EXPECT_EQ(dir.read("sqafix.cfg"), old + added);
}

TEST(FileEchoList, IsRefusedBeforeAnyFileIsTouched) {
  // The three lists vary the separators, the line ends, the case of the keyword and the level,
  // from 0 to 255. The last entry has no description at all, and still counts as a file echo line.
  const std::string lists[] = {
      "Area FSX_NODE  0     !      Weekly Nodelist (fsxNet)\r\n"
      "Area FSX_INFO  0     !      Info pack\r\n",
      "AREA\tFSX_NODE\t0\t!\tWeekly Nodelist\n",
      // A banner, blank lines, LF line ends, no last line end, any case.
      "% fsxNet file echoes\n%\n\n; level flags\narea fsx_art 10 * Art packs\n  aReA FSX_MUS 255 !",
  };
  const std::vector<std::vector<std::string>> modes = {
      {}, {"--update"}, {"--dry-run"}, {"--area", "FSX_*"}};
  for (const std::string& list : lists) {
    for (const std::vector<std::string>& mode : modes) {
      TempDir dir;
      dir.write("t.cfg", pack_settings_for("fsxfile.na"));
      dir.write("fsxfile.na", list);
      dir.write("squish.cfg", "EchoArea OLD /old -$\r\n");
      // Taken after the inputs are written and before the run, so any file the run adds or removes
      // shows up. It holds names only, which is why the bytes of squish.cfg are checked
      // separately.
      Names before = dir.list();
      std::vector<std::string> args = mode;
      args.push_back("t.cfg");
      RunResult run = run_talverin(dir, args);
      std::string shown = list + (mode.empty() ? "" : " " + mode[0]);
      const std::string said =
          "talverin: \"fsxfile.na\" is a file echo list (Area TAG level flags description), "
          "not a list of message areas\n";
      bool dry = std::find(mode.begin(), mode.end(), "--dry-run") != mode.end();
      EXPECT_EQ(run.out, dry ? dry_run_text(said) : said)
          << shown;
      // The refusal goes to standard output with status 1, and standard error stays empty.
      EXPECT_EQ(run.err, "") << shown;
      EXPECT_EQ(run.status, 1) << shown;
      EXPECT_EQ(dir.list(), before) << shown;
      EXPECT_EQ(dir.read("squish.cfg"), "EchoArea OLD /old -$\r\n") << shown;
    }
  }
}

TEST(FileEchoList, ALineOfOneAmongMessageAreasIsPassedOverWithAWarning) {
  const std::string warning =
      "talverin: warning: lines of a file echo list (Area TAG level flags description) in the "
      "bone file, passed over as no message areas: 2, first \"FSX_NODE\" (line 3)\n";
  TempDir mixed;
  mixed.write("t.cfg", pack_settings_for("mixed.na"));
  mixed.write("mixed.na",
              "; fsxNet\r\nFSX_GEN General\r\nArea FSX_NODE 0 ! Nodelist\r\nFSX_BBS - BBS ads\r\n"
              "area\tFSX_INFO\t1\t*\r\n");
  TempDir clean;
  clean.write("t.cfg", pack_settings_for("clean.na"));
  clean.write("clean.na", "FSX_GEN General\r\nFSX_BBS BBS ads\r\n");
  // The dry run must come first, because both runs share the same directories and the plain run
  // leaves its files there.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--dry-run", "t.cfg"}, {"t.cfg"}}) {
    RunResult from_mixed = run_talverin(mixed, args);
    RunResult from_clean = run_talverin(clean, args);
    EXPECT_EQ(from_mixed.status, 0) << args[0] << from_mixed.out;
    EXPECT_EQ(from_mixed.out, from_clean.out) << args[0];
    // Position 0 means the warning has to open standard error, ahead of anything else the run
    // says.
    EXPECT_EQ(from_mixed.err.find(warning), 0u) << args[0] << from_mixed.err;
    EXPECT_EQ(contents(mixed), contents(clean)) << args[0];
  }
  // The weekly update that finds nothing new still tells it.
  RunResult again = run_talverin(mixed, {"--update", "t.cfg"});
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_NE(again.err.find(warning), std::string::npos) << again.err;
  // Only the mixed directory was updated, so equality with the untouched clean one shows that the
  // update changed nothing.
  EXPECT_EQ(contents(mixed), contents(clean));
}

}  // namespace

// A list with its columns the other way round is refused as a whole,
// before anything is touched, in a plain run as in an update.
TEST(ReversedList, IsRefusedNamingALineThatShowsIt) {
  for (const Names& mode : std::vector<Names>{{}, {"--update"}, {"--dry-run"}}) {
    TempDir dir;
    dir.write("t.cfg", pack_settings_for("spook.na"));
    dir.write("spook.na",
              "; SpookNet echo list\r\n"
              "Aliens, UFOs and the paranormal      SPOOK_ALIENS\r\n"
              "Ghost stories and hauntings          SPOOK_GHOSTS\r\n"
              "General chat for SpookNet            SPOOK_GENERAL\r\n");
    std::vector<std::string> before = dir.list();
    Names args = mode;
    args.push_back("t.cfg");
    RunResult run = run_talverin(dir, args);
    EXPECT_EQ(run.status, 1);
    std::string told =
        "talverin: \"spook.na\" lists its areas description first and tag last (line 2: "
        "\"Aliens, UFOs and the paranormal      SPOOK_ALIENS\"), not tag first as "
        "talverin reads them\n";
    // Dry-run output is the same refusal passed through dry_run_text, so the expected text depends
    // on the mode.
    EXPECT_EQ(run.out, mode == Names{"--dry-run"} ? dry_run_text(told) : told);
    EXPECT_EQ(dir.list(), before);
  }
}

// The title line and the ";" line yield no area, while a "#" or "$" before the path does not hide
// one. Node numbers and the trailing "; chat" are not taken as descriptions.
TEST(AreasBbsList, GivesItsTagsWithoutDescriptionsAndSaysSo) {
  TempDir dir;
  dir.write("t.cfg", pack_settings_for("areas.bbs"));
  dir.write("areas.bbs",
            "My BBS ! John Sysop\r\n"
            "; the areas of the old tosser\r\n"
            "C:\\MSG\\FIDONEWS FIDONEWS 1:2/3 1:2/4\r\n"
            "#C:\\MSG\\SYSOP SYSOP 1:2/3\r\n"
            "$C:\\MSG\\GENERAL GENERAL ; chat\r\n");
  RunResult run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.status, 0) << run.out;
  // The C:\MSG paths of the list are not carried over: each area gets its tag as the last part of
  // a path under /var/spool/fido/tqw/, in the order of the list.
  EXPECT_EQ(dir.read("squish.cfg"),
            "EchoArea FIDONEWS               /var/spool/fido/tqw/FIDONEWS \r\n"
            "EchoArea SYSOP                  /var/spool/fido/tqw/SYSOP \r\n"
            "EchoArea GENERAL                /var/spool/fido/tqw/GENERAL \r\n");
  EXPECT_NE(run.err.find("talverin: list read: areas.bbs (an AREAS.BBS: its tags, without "
                         "descriptions)\n"),
            std::string::npos)
      << run.err;
}
