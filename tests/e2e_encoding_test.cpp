// End-to-end runs on lists and settings files as common editors save them:
// with a UTF-8 byte order mark, which is not read, and as UTF-16 or UTF-32
// text, which is refused with a message that says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_text.h"
#include "run_tool.h"

namespace {

using Names = std::vector<std::string>;

// The three output names are relative, so a run puts its files in the temporary directory, where
// they can be listed and read back.
const std::string kSettings =
    "; HobbyNet point\r\nBONE areas.na\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\n"
    "MSGCTL msgarea.ctl\r\nSQPATH c:\\max\\msg\r\nSQSTR -$\r\nGROUP H\r\nFLAGS +r\r\n"
    "MANS NUMBER\r\nNUM1 1\r\nDESC 3\r\nDESCPREF [Hobby]\r\nDESCMID -\r\n"
    "ORIGIN . . Talverin Test BBS\r\n";

// HN.SYSOP has to stay the last area: the update test cuts the list off at that tag and expects
// the missing area to be added at the end of each file.
const std::string kList =
    "FIDONEWS\tThe FidoNet newsletter\r\n"
    "; areas of the hub\r\n"
    "HN.GENERAL  [HobbyNet] General chat\r\n"
    "HN.SYSOP    Sysops only\r\n";

const std::string kBom = "\xEF\xBB\xBF";

// The text as UTF-16 or UTF-32, each byte a character, little or big end
// first.
std::string wide(const std::string& text, int width, bool big_endian) {
  // No byte order mark is put in front; a caller that wants one adds it. "A" at width 2 gives 41
  // 00 with the little end first and 00 41 with the big end first.
  std::string out;
  for (char c : text) {
    std::string unit(static_cast<std::size_t>(width), '\0');
    unit[big_endian ? unit.size() - 1 : 0] = c;
    out += unit;
  }
  return out;
}

// Holds copies of the files, so two runs can be compared after their directories are gone. An
// output that was not made reads as an empty string here; only the list of files tells it from an
// empty one.
struct Outcome {
  RunResult result;
  Names files;
  std::string squish, sqafix, msgarea;
};

// Each call works in a directory of its own, so no run finds the output of another. The arguments
// must name t.cfg, the settings file written here.
Outcome run_with(const std::string& settings, const std::string& bone,
             const std::vector<std::string>& args = {"t.cfg"}) {
  TempDir dir;
  dir.write("t.cfg", settings);
  dir.write("areas.na", bone);
  Outcome run;
  run.result = run_talverin(dir, args);
  run.files = dir.list();
  if (dir.exists("squish.cfg")) run.squish = dir.read("squish.cfg");
  if (dir.exists("sqafix.cfg")) run.sqafix = dir.read("sqafix.cfg");
  if (dir.exists("msgarea.ctl")) run.msgarea = dir.read("msgarea.ctl");
  return run;
}

struct EditorCase {
  const char* name;
  std::string settings;
  std::string bone;
  std::string out;  // empty: the clean run's console and files
};

TEST(EditorRun, ByteOrderMarksAreSkippedAndWideTextIsRefused) {
  const std::string utf16 = "\nThe file is UTF-16 text: save it as plain 8-bit text.";
  const std::string utf32 = "\nThe file is UTF-32 text: save it as plain 8-bit text.";
  const EditorCase cases[] = {
      {"bone file as UTF-8 with BOM", kSettings, kBom + kList, ""},
      {"settings file as UTF-8 with BOM", kBom + kSettings, kList, ""},
      {"both with BOM", kBom + kSettings, kBom + kList, ""},
      {"bone file as UTF-16 with BOM", kSettings, "\xFF\xFE" + wide(kList, 2, false),
       cannot_open_for_reading("bone file", "areas.na") + utf16},
      {"bone file as big-endian UTF-16 with BOM", kSettings, "\xFE\xFF" + wide(kList, 2, true),
       cannot_open_for_reading("bone file", "areas.na") + utf16},
      {"bone file as UTF-16 without BOM", kSettings, wide(kList, 2, false),
       cannot_open_for_reading("bone file", "areas.na") + utf16},
      {"bone file as big-endian UTF-16 without BOM", kSettings, wide(kList, 2, true),
       cannot_open_for_reading("bone file", "areas.na") + utf16},
      {"bone file as UTF-32 with BOM", kSettings,
       std::string("\xFF\xFE\0\0", 4) + wide(kList, 4, false),
       cannot_open_for_reading("bone file", "areas.na") + utf32},
      {"settings file as UTF-16 with BOM", "\xFF\xFE" + wide(kSettings, 2, false), kList,
       cannot_open_for_reading("config file", "t.cfg") + utf16},
      {"settings file as UTF-16 without BOM", wide(kSettings, 2, false), kList,
       cannot_open_for_reading("config file", "t.cfg") + utf16},
      {"settings file as UTF-32 without BOM", wide(kSettings, 4, false), kList,
       cannot_open_for_reading("config file", "t.cfg") + utf32},
      {"bone file as big-endian UTF-32 without BOM", kSettings, wide(kList, 4, true),
       cannot_open_for_reading("bone file", "areas.na") + utf32},
  };
  const std::vector<std::string> plain{"t.cfg"};
  const std::vector<std::string> update{"--update", "t.cfg"};
  for (const EditorCase& c : cases) {
    for (const std::vector<std::string>* args : {&plain, &update}) {
      Outcome clean = run_with(kSettings, kList, *args);
      ASSERT_EQ(clean.result.status, 0);
      Outcome run = run_with(c.settings, c.bone, *args);
      std::string name = std::string(c.name) + (args == &update ? ", --update" : "");
      if (c.out.empty()) {
        EXPECT_EQ(run.result.out, clean.result.out) << name;
        EXPECT_EQ(run.result.status, 0) << name;
        EXPECT_EQ(run.squish, clean.squish) << name;
        EXPECT_EQ(run.sqafix, clean.sqafix) << name;
        EXPECT_EQ(run.msgarea, clean.msgarea) << name;
        EXPECT_EQ(run.result.err, clean.result.err) << name;
      } else {
        // An update's output ends with a line end.
        EXPECT_EQ(run.result.out, args == &update ? line_ended(c.out) : c.out) << name;
        EXPECT_EQ(run.result.status, 1) << name;
        EXPECT_EQ(run.files, (Names{"areas.na", "t.cfg"})) << name;
      }
    }
  }
}

TEST(EditorRun, AnUpdateReadsAnOutputFileSavedWithBom) {
  const std::string first_list = kList.substr(0, kList.find("HN.SYSOP"));
  Outcome first = run_with(kSettings, first_list);
  ASSERT_EQ(first.result.status, 0);
  Outcome clean = run_with(kSettings, kList, {"t.cfg"});

  TempDir dir;
  dir.write("t.cfg", kSettings);
  dir.write("areas.na", kList);
  // The sysop opened the Squish file in an editor and saved it with a BOM.
  dir.write("squish.cfg", kBom + first.squish);
  dir.write("sqafix.cfg", first.sqafix);
  dir.write("msgarea.ctl", first.msgarea);
  RunResult run = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("talverin: 1 new area: HN.SYSOP\n"),
            std::string::npos)
      << run.err;
  // Its bytes stay as they are; only the new area is added.
  EXPECT_EQ(dir.read("squish.cfg"), kBom + clean.squish);
  EXPECT_EQ(dir.read("sqafix.cfg"), clean.sqafix);
  EXPECT_EQ(dir.read("msgarea.ctl"), clean.msgarea);
}

}  // namespace

namespace {

// One output of each format, with an entry of the area OLD that its reader
// reads, for the Ctrl-Z cases.
struct KeptFile {
  const char* keyword;
  const char* name;
  std::string entry;  // CR LF line ends inside
};

std::string with_lf(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

TEST(DosTextRun, NewEntriesGoWhereTheTextEndsAndTheCtrlZStaysLast) {
  const KeptFile files[] = {
      {"SQCFG", "squish.cfg", "EchoArea OLD msg/OLD -$"},
      {"SQACFG", "sqafix.cfg", "EchoArea OLD A \"Old\""},
      {"MSGCTL", "msgarea.ctl", " MsgArea OLD\r\n Tag OLD\r\n Path msg/OLD\r\n End MsgArea"},
      {"HPTCFG", "areas.hpt", "EchoArea OLD msg/OLD -b Squish"},
      {"MAXAREAS", "areas.toml",
       "[[area]]\r\nname = \"OLD\"\r\ntag = \"OLD\"\r\npath = \"msg/OLD\""},
  };
  // The text before the Ctrl-Z, and what lies from it on.
  const struct {
    const char* name;
    bool line_end;  // the text's last line ends
    bool lf;        // the file's lines end in LF
    std::string tail;
  } shapes[] = {
      {"one Ctrl-Z", true, false, "\x1A"},
      {"several", true, false, "\x1A\x1A\x1A"},
      {"bytes after it", true, false, "\x1A old bytes\r\nEchoArea JUNK msg/JUNK\r\n"},
      {"no line end before it", false, false, "\x1A"},
      {"a file of LF lines", true, true, "\x1A\n"},
  };
  for (const KeptFile& file : files) {
    for (const auto& shape : shapes) {
      std::string text = file.entry + (shape.line_end ? "\r\n" : "");
      if (shape.lf) text = with_lf(text);
      for (const char* mode : {"", "--update", "--dry-run"}) {
        std::string name = std::string(file.name) + ", " + shape.name + ", " + mode;
        // What a run makes of the text alone is what goes before the tail.
        auto run_on = [&](const std::string& old, TempDir& dir) {
          dir.write("areas.na", "OLD Old\r\nNEW New\r\n");
          dir.write("t.cfg", "BONE areas.na\r\nSQPATH msg/\r\nGROUP A\r\nORIGIN . . BBS\r\n" +
                                 std::string(file.keyword) + " " + file.name + "\r\n");
          dir.write(file.name, old);
          std::vector<std::string> args{"t.cfg"};
          if (*mode) args.insert(args.begin(), mode);
          return run_talverin(dir, args);
        };
        TempDir alone;
        RunResult without = run_on(text, alone);
        TempDir dir;
        RunResult with = run_on(text + shape.tail, dir);
        ASSERT_EQ(without.status, 0) << name << without.out;
        EXPECT_EQ(with.status, 0) << name;
        EXPECT_EQ(with.out, without.out) << name;
        EXPECT_EQ(dir.read(file.name), alone.read(file.name) + shape.tail) << name;
      }
    }
  }
}

}  // namespace
