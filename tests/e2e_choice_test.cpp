// End-to-end runs limited to the areas a sysop chose with --area and
// --areas-from: every stage, --update and --dry-run see only those, and a
// pattern that chooses nothing stops the run before any file is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "console_text.h"
#include "run_tool.h"

namespace {

using Names = std::vector<std::string>;

// Four outputs are set here, and kAllWritten names the same four in the order the run reports
// them. NUM1 1 makes the MsgArea blocks count from 1, which the block test below relies on.
const std::string kSettings =
    "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\nMSGCTL msgarea.ctl\r\n"
    "HPTCFG areas.hpt\r\nSQPATH /var/spool/fido/msg/\r\nGROUP F\r\nMANS NUMBER\r\nNUM1 1\r\n"
    "DESC 1\r\nORIGIN . . Leaf BBS\r\n";

// A hub's list of the week, as it comes.
const std::string kWeek1 =
    "; FidoNet backbone, week 51\r\n"
    "FIDONEWS\t[FidoNet] The FidoNet newsletter\r\n"
    "FIDO.SYSOP  [FidoNet] Sysops of FidoNet\r\n"
    "FIDO.TEST   [FidoNet] Test messages\r\n"
    "FIDOSOFT.HUSKY  [FidoNet] The Husky tosser\r\n"
    "\r\n"
    "R50.SYSOP   [R50] Sysops of region 50\r\n"
    "R50.CHAT    [R50] Chat\r\n"
    "r50.chat    [R50] Chat, listed twice\r\n"
    "R51.SYSOP   [R51] Sysops of region 51\r\n";

const std::string kAllWritten =
    written("squish.cfg") + written("sqafix.cfg") + written("msgarea.ctl") + written("areas.hpt");

// The tags of the EchoArea lines of a file, in order.
Names tags_of(const std::string& file) {
  // Splitting at blanks also drops the "\r" that getline leaves at the end of a line. A line
  // counts only when its first word is exactly "EchoArea", so comments and empty lines add
  // nothing.
  Names tags;
  std::istringstream lines(file);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string keyword, tag;
    words >> keyword >> tag;
    if (keyword == "EchoArea") tags.push_back(tag);
  }
  return tags;
}

// The options go before the settings file on the command line. The tags are those expected in the
// outputs, in the order and case of the list, not of the options.
struct ChoiceCase {
  const char* name;
  std::vector<std::string> options;
  Names tags;
};

// FIDO.* needs the dot and so misses FIDONEWS, while FIDO* takes it and FIDOSOFT.HUSKY as well.
// FIDO.TEST matches both FIDO* and *.TEST but is expected once.
TEST(ChoiceRun, EveryFileGetsOnlyTheChosenAreas) {
  const ChoiceCase cases[] = {
      {"a plain tag", {"--area", "FIDOSOFT.HUSKY"}, {"FIDOSOFT.HUSKY"}},
      {"any case", {"--area", "fidosoft.husky"}, {"FIDOSOFT.HUSKY"}},
      {"a star", {"--area", "FIDO.*"}, {"FIDO.SYSOP", "FIDO.TEST"}},
      {"a question mark", {"--area", "R5?.SYSOP"}, {"R50.SYSOP", "R51.SYSOP"}},
      {"one area chosen twice", {"--area", "FIDO*", "--area", "*.TEST"},
       {"FIDONEWS", "FIDO.SYSOP", "FIDO.TEST", "FIDOSOFT.HUSKY"}},
      {"a file of patterns", {"--areas-from", "links.txt"},
       {"FIDO.SYSOP", "FIDO.TEST", "FIDOSOFT.HUSKY", "R50.SYSOP"}},
      {"a file and a pattern", {"--areas-from", "links.txt", "--area", "R51.SYSOP"},
       {"FIDO.SYSOP", "FIDO.TEST", "FIDOSOFT.HUSKY", "R50.SYSOP", "R51.SYSOP"}},
  };
  for (const ChoiceCase& c : cases) {
    // Each round starts in a new directory without outputs, so --update has to write the same
    // areas as a plain run.
    for (bool update : {false, true}) {
      // The pattern file must yield three patterns: FIDO.*, fidosoft.husky without its
      // description, and the indented R50.SYSOP. The indented "#" line is a comment, which is why
      // FIDONEWS is not among the expected tags.
      TempDir dir;
      dir.write("t.cfg", kSettings);
      dir.write("areas.na", kWeek1);
      // As an editor saves it: a byte order mark, comments, a line copied
      // from the list with its description.
      dir.write("links.txt",
                "\xEF\xBB\xBF; areas linked at the hub\r\n% as of today\r\nFIDO.*\r\n\r\n"
                "  # FIDONEWS unlinked\r\n"
                "fidosoft.husky  [FidoNet] The Husky tosser\r\n  R50.SYSOP\r\n");
      std::vector<std::string> args = c.options;
      if (update) args.insert(args.begin(), "--update");
      args.push_back("t.cfg");
      RunResult run = run_talverin(dir, args);
      std::string name = std::string(c.name) + (update ? ", --update" : "");
      EXPECT_EQ(run.out, kAllWritten) << name;
      EXPECT_EQ(run.status, 0) << name;
      for (const char* file : {"squish.cfg", "sqafix.cfg", "areas.hpt"})
        EXPECT_EQ(tags_of(dir.read(file)), c.tags) << name << " " << file;
      // The blocks are numbered as the chosen areas come.
      std::string control = dir.read("msgarea.ctl");
      // The block with the number of chosen areas must be there and the next one must not: for two
      // tags, MsgArea 2 but no MsgArea 3. The "\r\n" in the search keeps 1 from matching the start
      // of 10.
      EXPECT_NE(control.find(" MsgArea " + std::to_string(c.tags.size()) + "\r\n"),
                std::string::npos)
          << name;
      EXPECT_EQ(control.find(" MsgArea " + std::to_string(c.tags.size() + 1) + "\r\n"),
                std::string::npos)
          << name;
      // R50.CHAT repeats, but is not chosen.
      EXPECT_EQ(run.err.find("repeat"), std::string::npos) << name << run.err;
    }
  }

  // Without a choice, every area, and the repeat told.
  TempDir dir;
  dir.write("t.cfg", kSettings);
  dir.write("areas.na", kWeek1);
  RunResult all = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(all.status, 0);
  // The list has eight entries, but r50.chat repeats R50.CHAT in another case and gets no line,
  // which leaves seven.
  EXPECT_EQ(tags_of(dir.read("areas.hpt")).size(), 7u);
  EXPECT_NE(all.err.find("tags that repeat an earlier tag"), std::string::npos);
}

struct UnmatchedCase {
  const char* name;
  std::vector<std::string> options;
  std::string out;
  // What an update says, which looks in the files too: the error of each
  // pattern, with where it comes from (empty: as `out`, on the console).
  std::string update_errors;
};

TEST(ChoiceRun, APatternThatChoosesNothingStopsTheRunBeforeAnyFile) {
  const std::string none = "no area of \"areas.na\" matches ";
  const std::string anywhere = ", nor does any area the files hold";
  const std::string error = "talverin: error: ";
  const UnmatchedCase cases[] = {
      {"a mistyped tag", {"--area", "FIDOSOFT.HUSKI"},
       "talverin: " + none + "\"FIDOSOFT.HUSKI\" (did you mean \"FIDOSOFT.HUSKY\"?)\n",
       error + none + "\"FIDOSOFT.HUSKI\"" + anywhere + " (did you mean \"FIDOSOFT.HUSKY\"?)\n"},
      {"one of three", {"--area", "FIDO.*", "--area", "R52.*", "--area", "x?"},
       "talverin: " + none + "\"R52.*\"\ntalverin: " + none + "\"x?\"\n",
       error + none + "\"R52.*\"" + anywhere + "\n" + error + none + "\"x?\"" + anywhere + "\n"},
      {"in a file", {"--areas-from", "links.txt"},
       "talverin: links.txt line 2: " + none + "\"R50.SYSPO\" (did you mean \"R50.SYSOP\"?)\n",
       error + "links.txt line 2: " + none + "\"R50.SYSPO\"" + anywhere +
           " (did you mean \"R50.SYSOP\"?)\n"},
      {"a file of comments only", {"--areas-from", "empty.txt"},
       "talverin: \"empty.txt\" names no area\n", ""},
      {"a missing file", {"--areas-from", "missing.txt"},
       "\nERROR!\nCould not open area list\n\"missing.txt\" for reading!", ""},
      {"a file saved as UTF-16", {"--areas-from", "wide.txt"},
       "\nERROR!\nCould not open area list\n\"wide.txt\" for reading!"
       "\nThe file is UTF-16 text: save it as plain 8-bit text.",
       ""},
      {"no pattern after it", {"--area"}, "talverin: --area needs a pattern after it\n", ""},
  };
  for (const UnmatchedCase& c : cases) {
    for (std::vector<std::string> modes :
         {std::vector<std::string>{}, {"--update"}, {"--dry-run"}, {"--dry-run", "--update"}}) {
      TempDir dir;
      dir.write("t.cfg", kSettings);
      dir.write("areas.na", kWeek1);
      dir.write("squish.cfg", "EchoArea LOCAL /var/spool/fido/msg/LOCAL\r\n");
      dir.write("links.txt", "FIDO.*\r\nR50.SYSPO\r\n");
      dir.write("empty.txt", "; nothing linked yet\r\n\r\n%\r\n# soon\r\n");
      dir.write("wide.txt", std::string("\xFF\xFE" "F\0I\0D\0O\0\r\0\n\0", 14));
      Names before = dir.list();
      std::vector<std::string> args = modes;
      args.insert(args.end(), c.options.begin(), c.options.end());
      if (c.options.size() > 1) args.push_back("t.cfg");
      RunResult run = run_talverin(dir, args);
      std::string name = c.name;
      for (const std::string& mode : modes) name += " " + mode;
      bool update = std::find(modes.begin(), modes.end(), "--update") != modes.end();
      bool dry = std::find(modes.begin(), modes.end(), "--dry-run") != modes.end();
      if (c.update_errors.empty() || !update) {
        // An update's output ends with a line end.
        std::string said = update ? line_ended(c.out) : c.out;
        EXPECT_EQ(run.out, dry ? dry_run_text(said) : said) << name;
      } else if (dry) {
        // A dry run says it as a plain run does.
        std::string said = c.update_errors;
        for (std::size_t at; (at = said.find(error)) != std::string::npos;)
          said.replace(at, error.size(), "talverin: ");
        EXPECT_EQ(run.out, dry_run_text(said)) << name;
      } else {
        EXPECT_EQ(run.out, "") << name;
        EXPECT_EQ(run.err, c.update_errors + kNothingChanged) << name;
      }
      EXPECT_EQ(run.status, 1) << name;
      EXPECT_EQ(dir.list(), before) << name;
      EXPECT_EQ(dir.read("squish.cfg"), "EchoArea LOCAL /var/spool/fido/msg/LOCAL\r\n") << name;
    }
  }
}

TEST(ChoiceRun, TheWeeklyUpdateOfALeafNodeAddsOnlyWhatItLinks) {
  TempDir dir;
  dir.write("t.cfg", kSettings);
  dir.write("areas.na", kWeek1);
  const std::vector<std::string> linked = {"--area", "FIDO.*", "--area", "R50.SYSOP"};
  std::vector<std::string> args = {"--update"};
  args.insert(args.end(), linked.begin(), linked.end());
  args.push_back("t.cfg");
  ASSERT_EQ(run_talverin(dir, args).status, 0);
  EXPECT_EQ(tags_of(dir.read("squish.cfg")), (Names{"FIDO.SYSOP", "FIDO.TEST", "R50.SYSOP"}));

  // Next week the hub adds areas, some linked, and drops one that is.
  std::string week2 = kWeek1 + "FIDO.NEW    [FidoNet] A new one\r\nR50.NEW     [R50] Not linked\r\n";
  week2.replace(week2.find("FIDO.TEST"), 9, "FIDO.TEXT");
  dir.write("areas.na", week2);
  std::string before = dir.read("squish.cfg");

  std::vector<std::string> dry = {"--dry-run"};
  dry.insert(dry.end(), args.begin(), args.end());
  RunResult shown = run_talverin(dir, dry);
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find(dry_run_text("\n squish.cfg: 2 areas would be appended (dry run):\n"
                                        "EchoArea FIDO.TEXT ")),
            std::string::npos)
      << shown.out;
  EXPECT_EQ(dir.read("squish.cfg"), before);

  RunResult update = run_talverin(dir, args);
  EXPECT_EQ(update.out, kAllWritten);
  EXPECT_EQ(tags_of(dir.read("squish.cfg")),
            (Names{"FIDO.SYSOP", "FIDO.TEST", "R50.SYSOP", "FIDO.TEXT", "FIDO.NEW"}));
  EXPECT_NE(shown.out.find(dir.read("squish.cfg").substr(before.size())), std::string::npos);
  // Areas listed but not chosen are neither new nor gone; the one the list
  // dropped is told.
  EXPECT_NE(update.err.find("talverin: 2 new areas: FIDO.TEXT, FIDO.NEW\n"
                            "talverin: 1 area that no list lists any longer; nothing is removed: "
                            "FIDO.TEST\n"),
            std::string::npos)
      << update.err;
}

}  // namespace
