// End-to-end runs of --update, which adds only what each file lacks, and of
// --dry-run, which shows what a run would append and changes nothing.
#include <gtest/gtest.h>

#include <map>
#include <unordered_map>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "configured/area_table.h"
#include "console_text.h"
#include "run_tool.h"

namespace {

using Names = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

// The order matters: the dry-run test joins its expected text in this order, the one in which the
// tool takes the files.
const Names kOutputs = {"squish.cfg", "sqafix.cfg", "msgarea.ctl"};

// Puts CR LF after each line, the last one too, so that what a run appends follows directly on
// this text. An empty string gives a blank line.
std::string dos_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string kAllWritten = written("squish.cfg") + written("sqafix.cfg") +
                                written("msgarea.ctl");

std::string left_as_it_was(const std::string& path) {
  return "\n " + path + ": nothing new, left as it was.\n";
}

// A Squish line: the tag from column 10, the path from column 33, the end
// from column 57.
std::string squish_line(const std::string& tag, const std::string& base,
                        const std::string& end) {
  std::string line = "EchoArea " + tag;
  // "EchoArea " takes 9 characters, which leaves 23 for the tag up to column 32. resize would also
  // cut a longer tag, so callers must pass short ones.
  line.resize(32, ' ');
  line += base;
  line.resize(56, ' ');
  return line + end + "\r\n";
}

bool ends_with(const std::string& text, const std::string& end) {
  // The length is tested first: with a text shorter than `end` the unsigned subtraction would wrap
  // and compare would throw std::out_of_range.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A file that is not there gets no entry, so comparing two of these maps also tells a missing file
// from an empty one.
Files outputs(const TempDir& dir) {
  Files files;
  for (const std::string& name : kOutputs)
    if (dir.exists(name)) files[name] = dir.read(name);
  return files;
}

// The fixture's settings and clean list, split into its first `first`
// areas and the rest.
std::string fixture_areas(std::size_t from, std::size_t to) {
  // `from` counts from 0 and `to` is the first line left out: (0, 4) gives the first four lines,
  // (0, 7) the first seven.
  std::string clean = read_fixture("full/clean.na");
  std::string areas;
  std::size_t line = 0;
  for (std::size_t at = 0; at < clean.size(); ++line) {
    // The + 1 takes the line end into the line, so the pieces keep the fixture's own bytes. The
    // fixture has to end in a newline: npos + 1 would be 0.
    std::size_t end = clean.find('\n', at) + 1;
    if (line >= from && line < to) areas += clean.substr(at, end - at);
    at = end;
  }
  return areas;
}

TEST(UpdateRun, AnUnchangedListLeavesEveryFileAsItWas) {
  TempDir dir;
  dir.write("talverin.cfg", read_fixture("full/talverin.cfg"));
  dir.write("areas.na", read_fixture("full/areas.na"));
  run_talverin(dir, {"talverin.cfg"});
  Files before = outputs(dir);
  RunResult run = run_talverin(dir, {"--update", "talverin.cfg"});
  EXPECT_EQ(run.out, left_as_it_was("squish.cfg") + left_as_it_was("sqafix.cfg") +
                         left_as_it_was("msgarea.ctl"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(outputs(dir) == before);
}

TEST(UpdateRun, ListAThenAPlusBGivesWhatOneRunOnAPlusBGives) {
  const std::string a = fixture_areas(0, 4);
  const std::string a_and_b = fixture_areas(0, 7);
  TempDir once;
  once.write("talverin.cfg", read_fixture("full/talverin.cfg"));
  once.write("areas.na", a_and_b);
  run_talverin(once, {"talverin.cfg"});

  // The first run plain or itself an update into files not yet made.
  for (const char* first_run : {"talverin.cfg", "-u"}) {
    TempDir twice;
    twice.write("talverin.cfg", read_fixture("full/talverin.cfg"));
    twice.write("areas.na", a);
    std::vector<std::string> args{"talverin.cfg"};
    if (std::string(first_run) == "-u") args.insert(args.begin(), "-u");
    run_talverin(twice, args);
    twice.write("areas.na", a_and_b);
    RunResult run = run_talverin(twice, {"-u", "talverin.cfg"});
    EXPECT_EQ(run.out, kAllWritten) << first_run;
    EXPECT_EQ(unwrapped(run.err),
              "talverin: 3 new areas: alt.binaries.pictures.misc, ECHO-LIST_2, "
              "FIDONEWS.UNCENSORED.MIRROR\n")
        << first_run;
    EXPECT_TRUE(outputs(twice) == outputs(once)) << first_run;
  }
}

// Two texts of `prefix` and seven letters or digits, of one short hash of
// the table of areas.
std::pair<std::string, std::string> texts_of_one_hash(const std::string& prefix) {
  // Maps each hash to the first text that gave it. If the 32 bits are spread evenly, two texts
  // meet after some tens of thousands of tries, since any two may match, not after billions.
  std::unordered_map<std::uint32_t, std::string> seen;
  for (std::uint64_t i = 0;; ++i) {
    std::string text = prefix;
    // Multiplying by an odd number modulo 2^64 gives a different `rest` for each i. Its seven
    // lowest base-36 digits, lowest first, become the letters, and those may still agree for two
    // values of i.
    for (std::uint64_t rest = i * 0x9E3779B97F4A7C15u + 12345, k = 0; k < 7; ++k, rest /= 36)
      text += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[rest % 36];
    auto [found, added] = seen.try_emplace(AreaTable::hash_of(text), text);
    // try_emplace keeps the older text when the hash is taken, and `found` then points at it. The
    // texts are compared because two values of i can make the same text, which is no pair.
    if (!added && found->second != text) return {found->second, text};
  }
}

TEST(UpdateRun, TagsBasesAndNamesOfOneShortHashAreToldApartByTheirBytes) {
  // Tags of eight characters or fewer are their own short names.
  auto [tag, other_tag] = texts_of_one_hash("T");
  auto [name, other_name] = texts_of_one_hash("B");
  auto [base, other_base] = texts_of_one_hash("c:\\msg\\Q");
  const std::string new_area = other_base.substr(7);
  ASSERT_LE(new_area.size(), 8u);
  TempDir dir;
  dir.write("t.cfg",
            "BONE areas.na\r\nSQCFG squish.cfg\r\nMAXAREAS areas.toml\r\nSQPATH c:\\msg\\\r\n"
            "SQSTR -$\r\nMANS NAME\r\nORIGIN . . BBS\r\n");
  // The files hold one of each pair: an area of the tag, one named so in
  // the Maximus file, and a base in use.
  const std::string squish = squish_line(tag, "c:\\msg\\" + tag, "-$") +
                             squish_line("OLD", base, "-$");
  dir.write("squish.cfg", squish);
  const std::string toml = "[[area]]\r\nname = \"" + name + "\"\r\ntag = \"OTHER\"\r\n";
  dir.write("areas.toml", toml);
  dir.write("areas.na", dos_lines({tag + " Here", other_tag + " New", other_name + " Named",
                                   new_area + " Based", "OLD Old"}));
  RunResult run = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(run.out, written("squish.cfg") + written("areas.toml"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read("squish.cfg"),
            squish + squish_line(other_tag, "c:\\msg\\" + other_tag, "-$") +
                squish_line(other_name, "c:\\msg\\" + other_name, "-$") +
                squish_line(new_area, "c:\\msg\\" + new_area, "-$"));
  // Each new area gets a table; none is taken for the one of its hash.
  const std::string tables = dir.read("areas.toml").substr(toml.size());
  for (const std::string& written_tag : {tag, other_tag, other_name, new_area, std::string("OLD")})
    EXPECT_NE(tables.find("\r\ntag = \"" + written_tag + "\"\r\n"), std::string::npos)
        << written_tag;
  // The Maximus area OTHER names no path in SQPATH: the lists' network
  // does not keep it, and it is not told as no longer listed.
  EXPECT_EQ(run.err, "talverin: 3 new areas: " + other_tag + ", " + other_name + ", " + new_area +
                         "\ntalverin: new to areas.toml: 2 areas: " + tag + ", OLD\n");
}

TEST(UpdateRun, ClashingAreasGetBasesOfTheirOwnTheSameInBothFiles) {
  TempDir dir;
  dir.write("t.cfg",
            "BONE areas.na\r\nSQCFG squish.cfg\r\nMSGCTL msgarea.ctl\r\nSQPATH c:\\msg\r\n"
            "SQSTR -$\r\nMANS NUMBER\r\nNUM1 1\r\nORIGIN . . BBS\r\n");
  // Bases in use: GENERAL by another area, NETMAIL by the netmail area (in
  // another case), and MsgArea.Ctl numbers up to 12.
  dir.write("squish.cfg", dos_lines({"NetArea NETMAIL c:\\msg\\netmail",
                                     "EchoArea OLD c:\\msg\\GENERAL -$"}));
  // The highest number stands before a lower one. A run that went by the last block would start at
  // 8, one that went by NUM1 at 1; the new blocks must start at 13.
  const std::string old_blocks = dos_lines({"MsgArea 12", "  Tag OLD", "  Path c:\\msg\\GENERAL",
                                            "End MsgArea", "", "MsgArea 7", "End MsgArea", ""});
  dir.write("msgarea.ctl", old_blocks);
  dir.write("areas.na", dos_lines({"GENERAL General chat", "NETMAIL Netmail talk", "A.BC one",
                                   "AB.C two", "GNRL9999 numbered", "GNRL.9999 again", "CON",
                                   "OLD Still here"}));
  RunResult run = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(run.out, written("squish.cfg") + written("msgarea.ctl"));
  EXPECT_EQ(run.status, 0);
  // bases[i] belongs to tags[i]. Of two new areas with one short name the first keeps it: A.BC
  // gets ABC, AB.C gets ABC~1. With "~1" a name still has at most eight characters, so GENERAL is
  // cut to GENERA and GNRL9999 to GNRL99. CON gets the suffix though no area uses that base, as it
  // is a DOS device name.
  const Names bases = {"GENERA~1", "NETMAI~1", "ABC", "ABC~1", "GNRL9999", "GNRL99~1", "CON~1"};
  const Names tags = {"GENERAL", "NETMAIL", "A.BC", "AB.C", "GNRL9999", "GNRL.9999", "CON"};
  std::string squish = dos_lines({"NetArea NETMAIL c:\\msg\\netmail",
                                  "EchoArea OLD c:\\msg\\GENERAL -$"});
  std::string msgarea = old_blocks;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    squish += squish_line(tags[i], "c:\\msg\\" + bases[i], "-$");
    msgarea += dos_lines({" MsgArea " + std::to_string(13 + i), "         ACS     ",
                          "         Desc    ", "         Style   ", "         Tag     " + tags[i],
                          "         Path    c:\\msg\\" + bases[i], "         Origin  . . BBS",
                          " End MsgArea", ""});
  }
  EXPECT_EQ(dir.read("squish.cfg"), squish);
  EXPECT_EQ(dir.read("msgarea.ctl"), msgarea);
}

TEST(UpdateRun, ReadsHandWrittenFilesAsTheirProgramsDo) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\n"
                     "MSGCTL msgarea.ctl\r\nSQPATH c:\\msg\r\nGROUP A\r\nORIGIN . . BBS\r\n");
  const std::string squish = dos_lines({
      "; Squish areas, kept by hand",
      "NetArea  NETMAIL   c:\\msg\\net",
      "BadArea\tBAD_MSGS\tc:\\msg\\bad",
      "DupeArea DUPES c:\\msg\\dupes ; the dupes",
      "   echoarea\tFIDONEWS\tc:\\msg\\fnews\t-$ 2:5020/1",
      "EchoArea SYSOP c:\\msg\\sysop -$ ; EchoArea GENERAL c:\\msg\\general",
      ";EchoArea LINUX c:\\msg\\linux",
      "LocalArea MUSIC c:\\msg\\linux",
  });
  const std::string sqafix = dos_lines({
      "% SqaFix areas",
      "; EchoArea GENERAL A \"commented\"",
      "  EchoArea fidonews   A  \"News\"  +r",
      "EchoArea SYSOP A \"Sysops; only\"",
  });
  const std::string msgarea = dos_lines({
      "% areas kept by hand",
      "msgarea 5",
      "\ttag FIDONEWS ; the news",
      "\tpath c:\\msg\\fnews",
      "end msgarea",
      "MsgArea LOCAL1 ; % Tag GENERAL",
      "  Desc ; Tag GENERAL",
      "End MsgArea",
  });
  dir.write("squish.cfg", squish);
  dir.write("sqafix.cfg", sqafix);
  dir.write("msgarea.ctl", msgarea);
  dir.write("areas.na", dos_lines({"FIDONEWS News", "SYSOP Sysops", "GENERAL Chat",
                                   "LINUX Penguins", "BAD Bad news"}));
  RunResult run = run_talverin(dir, {"-u", "t.cfg"});
  EXPECT_EQ(run.out, kAllWritten);
  // The hand-written SqaFix description is not the list's; it stays. The
  // areas the files hold commented out are told, and added.
  EXPECT_EQ(unwrapped(run.err),
            "talverin: 3 new areas: GENERAL, LINUX, BAD\n"
            "talverin: new to msgarea.ctl: 1 area: SYSOP\n"
            "talverin: GENERAL, commented out in sqafix.cfg line 2, is added again; a line "
            "\"SKIP GENERAL\" in t.cfg leaves it out\n"
            "talverin: LINUX, commented out in squish.cfg line 7, is added again; a line "
            "\"SKIP LINUX\" in t.cfg leaves it out\n"
            "talverin: 1 description differs from the list: SYSOP \"Sysops; only\" -> "
            "\"Sysops\" (sqafix.cfg)\n");
  // LINUX takes a base of its own: the local area MUSIC uses c:\msg\linux;
  // BAD likewise, beside the bad messages' c:\msg\bad.
  EXPECT_EQ(dir.read("squish.cfg"), squish + squish_line("GENERAL", "c:\\msg\\GENERAL", "") +
                                        squish_line("LINUX", "c:\\msg\\LINUX~1", "") +
                                        squish_line("BAD", "c:\\msg\\BAD~1", ""));
  EXPECT_EQ(dir.read("sqafix.cfg"),
            sqafix + dos_lines({"EchoArea GENERAL                A       \"Chat\"",
                                "EchoArea LINUX                  A       \"Penguins\"",
                                "EchoArea BAD                    A       \"Bad news\""}));
  // SYSOP, which MsgArea.Ctl lacks, gets the base the Squish file gives it.
  std::string blocks = dir.read("msgarea.ctl").substr(msgarea.size());
  std::vector<std::string> paths;
  for (std::size_t at = 0; (at = blocks.find("Path    ", at)) != std::string::npos; ++at)
    paths.push_back(blocks.substr(at + 8, blocks.find('\r', at) - at - 8));
  EXPECT_EQ(paths, (Names{"c:\\msg\\sysop", "c:\\msg\\GENERAL", "c:\\msg\\LINUX~1",
                          "c:\\msg\\BAD~1"}));
}

TEST(UpdateRun, SaysWhichAreasTheBoneFileNoLongerLists) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQACFG sqafix.cfg\r\nGROUP A\r\n");
  dir.write("sqafix.cfg", dos_lines({"EchoArea OLD1 A \"\"", "EchoArea KEPT A \"\"",
                                     "EchoArea OLD2 A \"\"", "EchoArea OLD3 A \"\"",
                                     "EchoArea OLD4 A \"\""}));
  dir.write("areas.na", "kept Kept\r\nNEW New\r\n");
  RunResult run = run_talverin(dir, {"-u", "t.cfg"});
  EXPECT_EQ(unwrapped(run.err),
            "talverin: 1 new area: NEW\ntalverin: 4 areas that no list lists any longer; nothing "
            "is removed: OLD1, OLD2, OLD3, OLD4\ntalverin: 1 description differs from the list: "
            "kept \"\" -> \"Kept\" (sqafix.cfg)\n");
  EXPECT_TRUE(ends_with(dir.read("sqafix.cfg"),
                        "\"\"\r\nEchoArea NEW                    A       \"New\"\r\n"));
}

TEST(UpdateRun, RepeatedTagsAreWrittenOnce) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\n");
  dir.write("areas.na", "GENERAL a\r\ngeneral b\r\nGENERAL c\r\n");
  RunResult run = run_talverin(dir, {"-u", "t.cfg"});
  EXPECT_EQ(dir.read("squish.cfg"),
            "EchoArea GENERAL                GENERAL                 \r\n");
  EXPECT_EQ(run.err, "talverin: 1 new area: GENERAL\n"
                     "talverin: warning: tags that repeat an earlier tag of the bone file, "
                         "compared without case as Squish and SqaFix compare them: 2, first "
                         "\"general\" (line 2) repeats \"GENERAL\" (line 1)\n");
}

TEST(UpdateRun, AFileThatCannotBeReadCountsAsOneThatCannotBeOpened) {
  if (under_runner()) GTEST_SKIP() << "a device of this host means nothing to the runner";
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG /proc/self/mem\r\nSQACFG sqafix.cfg\r\nGROUP A\r\n");
  dir.write("areas.na", "GENERAL General chat\r\n");
  RunResult run = run_talverin(dir, {"-u", "t.cfg"});
  EXPECT_EQ(run.out, "\nERROR!\nCould not open Squish config file\n\"/proc/self/mem\"!"
                     "\nThe directory \"/proc/self\" does not let a new file be made in it, and "
                     "talverin writes the new file there before it puts it in place of the old one."
                     "\n sqafix.cfg left as it was: the files of an update change together.\n");
  EXPECT_EQ(run.status, 1);
  // An update changes its files together.
  EXPECT_FALSE(dir.exists("sqafix.cfg"));
}

TEST(DryRun, ChangesNothingAndShowsWhatTheRunThenAppends) {
  for (bool update : {false, true}) {
    TempDir dir;
    dir.write("talverin.cfg", read_fixture("full/talverin.cfg"));
    dir.write("areas.na", fixture_areas(0, 4));
    run_talverin(dir, {"talverin.cfg"});
    dir.write("areas.na", fixture_areas(0, 7));
    // A last line without its line end: the one put before the new lines
    // shows too.
    std::string sqafix = dir.read("sqafix.cfg");
    dir.write("sqafix.cfg", sqafix.substr(0, sqafix.size() - 2));
    Files before = outputs(dir);
    Names listed = dir.list();

    std::vector<std::string> options{"--dry-run"};
    if (update) options.push_back("--update");
    options.push_back("talverin.cfg");
    RunResult shown = run_talverin(dir, options);
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(outputs(dir) == before) << update;
    EXPECT_EQ(dir.list(), listed) << update;

    options.erase(options.begin());
    RunResult real = run_talverin(dir, options);
    EXPECT_EQ(real.out, kAllWritten);
    EXPECT_EQ(real.err, shown.err) << update;
    std::string expected;
    for (const std::string& name : kOutputs) {
      std::string appended = dir.read(name).substr(before[name].size());
      std::size_t areas = update ? 3 : 7;
      expected += "\n " + name + ": " + std::to_string(areas) +
                  " areas would be appended (dry run):\n" + appended;
    }
    EXPECT_EQ(shown.out, dry_run_text(expected)) << update;
  }
}

TEST(DryRun, ReportsErrorsAsARealRunDoes) {
  TempDir dir;
  dir.write("missing.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\n");
  RunResult run = run_talverin(dir, {"-n", "missing.cfg"});
  EXPECT_EQ(run.out, dry_run_text("\nERROR!\nCould not open bone file\n\"areas.na\" for reading!"));
  EXPECT_EQ(run.status, 1);

  dir.write("areas.na", "GENERAL General chat\r\n");
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG nodir/squish.cfg\r\nSQACFG areas.na\r\n"
                     "MSGCTL msgarea.ctl\r\n");
  for (const char* update : {"-n", "-u"}) {
    run = run_talverin(dir, {"-n", update, "t.cfg"});
    const std::string errors =
        "\nERROR!\nCould not open Squish config file\n\"nodir/squish.cfg\"!"
        "\nThe directory \"nodir\" does not exist."
        "\nERROR!\nCould not open SqaFix config file\n\"areas.na\"!"
        "\nIt is the bone file, which is read and never written."
        "\n msgarea.ctl: 1 area would be appended (dry run):\n MsgArea GENERAL\r\n";
    EXPECT_EQ(run.out.substr(0, dry_run_text(errors).size()), dry_run_text(errors)) << update;
    EXPECT_EQ(run.status, 1);
  }
  EXPECT_EQ(dir.list(), (Names{"areas.na", "missing.cfg", "t.cfg"}));
}

TEST(Options, AreOptionsOnlyBeforeTheSettingsFileAndWhenNoFileBearsTheirName) {
  TempDir dir;
  dir.write("areas.na", "GENERAL General chat\r\n");
  dir.write("-u", "BONE areas.na\r\nSQCFG squish.cfg\r\n");
  // "-u" names the settings file, and so every word after it a settings
  // file: "--dry-run" there is none, but an option in the wrong place, and
  // the run stops before any file.
  RunResult run = run_talverin(dir, {"-u", "--dry-run"});
  EXPECT_EQ(run.out, "talverin: \"--dry-run\" is an option, which goes before the settings "
                     "files: talverin --dry-run -u\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
  run = run_talverin(dir, {"-u", "--area", "GENERAL", "-u"});
  EXPECT_EQ(run.out, "talverin: \"--area\" is an option, which goes before the settings "
                     "files: talverin --area GENERAL -u -u\n");
  EXPECT_FALSE(dir.exists("squish.cfg"));
  run = run_talverin(dir, {"-u"});
  EXPECT_EQ(run.out, written("squish.cfg"));
  EXPECT_EQ(run.err, "");
  run = run_talverin(dir, {"--update", "-u"});
  EXPECT_EQ(run.out, left_as_it_was("squish.cfg"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.read("squish.cfg"),
            "EchoArea GENERAL                GENERAL                 \r\n");
}

TEST(UpdateRun, NamesTheFirstHundredAreasNoListListsAndADryRunEveryOne) {
  TempDir dir;
  dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\nSQPATH c:\\msg\\\r\n");
  std::string squish;
  std::string all;
  for (int i = 1; i <= 150; ++i) {
    squish += squish_line("OLD" + std::to_string(i), "c:\\msg\\OLD" + std::to_string(i), "");
    all += (i > 1 ? ", OLD" : "OLD") + std::to_string(i);
  }
  dir.write("squish.cfg", squish);
  dir.write("areas.na", "NEW New\r\n");
  const std::string start =
      "talverin: 1 new area: NEW\ntalverin: 150 areas that no list lists any longer; nothing is "
      "removed: ";
  RunResult dry = run_talverin(dir, {"--dry-run", "--update", "t.cfg"});
  EXPECT_EQ(unwrapped(dry.err), start + all + "\n");
  RunResult run = run_talverin(dir, {"--update", "t.cfg"});
  std::string first_hundred = all.substr(0, all.find(", OLD101"));
  EXPECT_EQ(unwrapped(run.err), start + first_hundred + ", and 50 more\n");
}

struct IncludeCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // name and bytes
  std::string reason;     // why the file is not updated; empty: it is
  std::string appended;   // to the file the settings name, when updated
};

// The files a configuration includes, and Squish's AREAS.BBS, count as the
// file that includes them: their areas are not added again, their bases
// and numbers are in use, and one that cannot be read stops the update.
TEST(UpdateRun, ReadsIncludedFilesAndAreasBbsAsTheProgramsDo) {
  const std::string list = dos_lines({"FIDONEWS News", "LINUX Penguins", "OLDBBS Old",
                                      "PASS Passing through", "NEW New"});
  const std::string squish_settings =
      "BONE areas.na\r\nSQCFG squish.cfg\r\nSQPATH c:\\msg\\\r\nSQSTR -$\r\n";
  const std::string control_settings =
      "BONE areas.na\r\nMSGCTL msgarea.ctl\r\nSQPATH c:\\msg\\\r\nMANS NUMBER\r\nNUM1 1\r\n"
      "ORIGIN . . BBS\r\n";
  const IncludeCase cases[] = {
      {"nested includes and AREAS.BBS",
       {{"t.cfg", squish_settings},
        {"squish.cfg", "; areas kept elsewhere\r\nInclude fido.sq\r\nAreasBBS areas.bbs\r\n"},
        {"fido.sq", "EchoArea FIDONEWS c:\\msg\\fnews -$\r\nInclude sub/more.sq\r\n"},
        {"sub/more.sq", "\tEchoArea LINUX c:\\msg\\penguin ; the penguins\r\n"},
        {"areas.bbs", "My BBS ! John Sysop\r\n; the old list\r\n$c:\\msg\\oldbbs OLDBBS "
                      "2:5020/1 2:5020/2\r\n# c:\\msg\\pass PASS ; passed through\r\n"
                      "c:\\msg\\NEW OTHER\r\nc:\\msg\\notag\r\n"}},
       "",
       squish_line("NEW", "c:\\msg\\NEW~1", "-$")},
      {"an include that cannot be read",
       {{"t.cfg", squish_settings}, {"squish.cfg", "Include fido.sq\r\nInclude gone.sq\r\n"},
        {"fido.sq", "EchoArea FIDONEWS c:\\msg\\fnews -$\r\n"}},
       "It includes \"gone.sq\", which cannot be read: No such file or directory.", ""},
      {"an include circle",
       {{"t.cfg", squish_settings}, {"squish.cfg", "Include a.sq\r\n"},
        {"a.sq", "Include ./squish.cfg\r\n"}},
       "It includes \"./squish.cfg\" within itself.", ""},
      {"an AREAS.BBS that cannot be read",
       {{"t.cfg", squish_settings}, {"squish.cfg", "AreasBBS gone.bbs\r\n"}},
       "It names the AreasBBS file \"gone.bbs\", which cannot be read: No such file or "
       "directory.",
       ""},
      {"a MsgArea.Ctl block in an included file",
       {{"t.cfg", control_settings},
        {"msgarea.ctl", "Include fido.ctl\r\n\r\nMsgArea 2\r\n Tag LOCAL\r\n Path c:\\local\r\n"
                        "End MsgArea\r\n"},
        {"fido.ctl", "MsgArea 7\r\n Tag FIDONEWS\r\n Path c:\\msg\\NEW\r\nEnd MsgArea\r\n"}},
       "", ""},
      {"a MsgArea.Ctl include that cannot be read",
       {{"t.cfg", control_settings}, {"msgarea.ctl", "Include gone.ctl\r\n"}},
       "It includes \"gone.ctl\", which cannot be read: No such file or directory.", ""},
  };
  for (const IncludeCase& c : cases) {
    for (const char* mode : {"--update", "--dry-run"}) {
      TempDir dir;
      std::filesystem::create_directory(dir.path() / "sub");
      for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
      dir.write("areas.na", list);
      const std::string output = c.files[1].first;
      const std::string kind = output == "squish.cfg" ? "Squish config file" : "MsgArea.Ctl file";
      std::vector<std::string> args{"--update", "t.cfg"};
      if (std::string(mode) == "--dry-run") args.insert(args.begin(), mode);
      RunResult run = run_talverin(dir, args);
      std::string name = std::string(c.name) + " " + mode;
      bool dry = std::string(mode) == "--dry-run";
      if (!c.reason.empty()) {
        std::string said = "\nERROR!\nCould not open " + kind + "\n\"" + output + "\"!\n" + c.reason;
        if (dry) said = dry_run_text(said);
        EXPECT_EQ(run.out.substr(0, run.out.find(c.reason) + c.reason.size()), said) << name;
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(dir.read(output), c.files[1].second) << name;
        continue;
      }
      EXPECT_EQ(run.status, 0) << name << run.out;
      std::string appended = dry ? run.out.substr(run.out.find(dry_run_text(":\n")) +
                                                   dry_run_text(":\n").size())
                                 : dir.read(output).substr(c.files[1].second.size());
      if (output == "squish.cfg") {
        // Only NEW is new; its short name's base is AREAS.BBS's OTHER's.
        EXPECT_EQ(appended, c.appended) << name;
      } else {
        // FIDONEWS is configured; the new areas go past its number 7, and
        // the base it uses is taken.
        EXPECT_EQ(appended.find("Tag     FIDONEWS"), std::string::npos) << name << appended;
        EXPECT_NE(appended.find(" MsgArea 8\r\n"), std::string::npos) << name << appended;
        EXPECT_NE(appended.find("Path    c:\\msg\\NEW~1\r\n"), std::string::npos)
            << name << appended;
      }
    }
  }
}

// A file kept with LF line ends gets its new lines so; every other file,
// CR LF, in each of the five formats, in the dry run as in the run.
TEST(UpdateRun, AFileOfLfLinesGetsLfLinesAndEveryOtherCrLf) {
  const std::vector<std::pair<std::string, std::string>> outputs = {
      {"squish.cfg", ";"}, {"sqafix.cfg", ";"}, {"msgarea.ctl", ";"}, {"areas.hpt", "#"},
      {"areas.toml", "#"}};
  struct Style {
    const char* name;
    std::string lines;  // the file's, with "C" for its comment character
    bool lf;
  };
  const Style styles[] = {
      {"LF", "C kept\nC also kept\n", true},
      {"one LF line", "C kept\n", true},
      {"LF, the last line unended", "C kept\nC also", true},
      {"CR LF", "C kept\r\nC also kept\r\n", false},
      {"mixed", "C kept\r\nC also kept\n", false},
      {"no line end", "C kept", false},
  };
  for (const Style& style : styles) {
    TempDir dir;
    dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\nMSGCTL "
                       "msgarea.ctl\r\nHPTCFG areas.hpt\r\nMAXAREAS areas.toml\r\nSQPATH /msg/\r\n"
                       "GROUP A\r\nORIGIN . . BBS\r\n");
    dir.write("areas.na", "FIDONEWS The news\r\nSYSOP Sysops\r\n");
    std::vector<std::string> old;
    for (const auto& [file, comment] : outputs) {
      std::string text = style.lines;
      for (std::size_t at; (at = text.find('C')) != std::string::npos;)
        text.replace(at, 1, comment);
      old.push_back(text);
      dir.write(file, text);
    }
    RunResult dry = run_talverin(dir, {"--dry-run", "--update", "t.cfg"});
    RunResult run = run_talverin(dir, {"--update", "t.cfg"});
    EXPECT_EQ(run.status, 0) << style.name << run.out;
    for (std::size_t at = 0; at < outputs.size(); ++at) {
      std::string name = std::string(style.name) + ", " + outputs[at].first;
      std::string text = dir.read(outputs[at].first);
      ASSERT_EQ(text.substr(0, old[at].size()), old[at]) << name;
      std::string added = text.substr(old[at].size());
      EXPECT_NE(added.find("FIDONEWS"), std::string::npos) << name;
      std::size_t lines = std::count(added.begin(), added.end(), '\n');
      std::size_t dos_lines = 0;
      for (std::size_t end = added.find("\r\n"); end != std::string::npos;
           end = added.find("\r\n", end + 2))
        ++dos_lines;
      EXPECT_EQ(dos_lines, style.lf ? 0 : lines) << name;
      EXPECT_NE(dry.out.find(added), std::string::npos) << name;
    }
  }
}

TEST(UpdateRun, StopsWhenSqaFixChecksItsNewAreasAgainstAnotherSquishFile) {
  const std::string told =
      "the SqaFix file names SquishCfg \"fido.sq\", not SQCFG \"squish.cfg\": SqaFix checks its "
      "areas against the EchoArea lines of that file alone, and stops at start-up on the first "
      "new area it does not find there\n";
  struct Case {
    std::string sqafix;
    std::string list;
    bool told;
    bool stops;  // an update, with new areas for SqaFix
  };
  const std::string old_one = "; SqaFix\r\nsquishcfg   fido.sq\r\nEchoArea OLD A \"Old\"\r\n";
  const Case cases[] = {
      {"SquishCfg fido.sq\r\n", "NEW New\r\n", true, true},
      {old_one, "NEW New\r\nOLD Old\r\n", true, true},
      // Nothing new for SqaFix: nothing it would stop on.
      {old_one, "OLD Old\r\n", true, false},
      {"SquishCfg ./squish.cfg\r\n", "NEW New\r\n", false, false},
      {"SquishCfg squish.cfg\r\n", "NEW New\r\n", false, false},
      // A path of the DOS machine that runs SqaFix, which is no file here.
      {"SquishCfg C:\\SQUISH\\SQUISH.CFG\r\n", "NEW New\r\n", false, false},
      {"EchoArea OLD A \"Old\"\r\n", "NEW New\r\n", false, false},
  };
  for (const Case& c : cases) {
    for (bool dry : {false, true}) {
      TempDir dir;
      dir.write("t.cfg", "BONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\nGROUP A\r\n");
      dir.write("areas.na", c.list);
      dir.write("squish.cfg", "Include fido.sq\r\n");
      dir.write("fido.sq", "EchoArea OLD c:\\msg\\old\r\n");
      dir.write("sqafix.cfg", c.sqafix);
      std::vector<std::string> args{"--update", "t.cfg"};
      if (dry) args.insert(args.begin(), "--dry-run");
      RunResult run = run_talverin(dir, args);
      std::string name = c.sqafix + c.list + (dry ? "dry run\n" : "") + run.err;
      // A dry run warns where the update stops, and the update changes no
      // file.
      bool stopped = c.stops && !dry;
      EXPECT_EQ(run.status, stopped ? 1 : 0) << name;
      EXPECT_EQ(run.err.find("talverin: error: " + told) != std::string::npos, stopped) << name;
      EXPECT_EQ(run.err.find("talverin: warning: " + told) != std::string::npos,
                c.told && !stopped)
          << name;
      if (stopped) {
        EXPECT_EQ(dir.read("sqafix.cfg"), c.sqafix) << name;
        EXPECT_EQ(dir.read("squish.cfg"), "Include fido.sq\r\n") << name;
      }
    }
  }
}

}  // namespace
