/*
 * Checks the settings reader, mostly by applying single lines and at the end by reading a file
 * from disk. from_lines starts each case from a fresh record, so a row whose line sets nothing
 * expects the default, an empty text or -100. The tables name the field by a pointer to member,
 * which lets one loop compare whichever field a line is about.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

namespace {

// The lines are applied in order to one record. Views of temporary strings are fine here: those
// last until the caller's full expression ends, and the record keeps its own copies.
Settings from_lines(std::initializer_list<std::string_view> lines) {
  Settings settings;
  init(settings);
  for (std::string_view line : lines) apply_setting_line(line, settings);
  return settings;
}

TEST(Settings, DefaultsAreEmptyTextsAndMinusHundred) {
  Settings settings = from_lines({});
  EXPECT_EQ(settings.BONE, "");
  EXPECT_EQ(settings.SQPATH, "");
  EXPECT_EQ(settings.ORIGIN, "");
  EXPECT_FALSE(settings.numbered);
  EXPECT_EQ(settings.num1, -100);
  EXPECT_EQ(settings.desc, -100);
}

struct TextCase {
  std::string line;
  std::string Settings::*field;
  std::string value;
};

// The rows that expect an empty BONE hold lines that must not reach that field. "SQPATH " sets an
// empty value, which is completed to a lone backslash, while "SQPATH" without the space is ignored
// and stays empty.
TEST(Settings, ReadsTextValues) {
  const TextCase cases[] = {
      {"BONE areas.na", &Settings::BONE, "areas.na"},
      {"bone areas.na", &Settings::BONE, "areas.na"},
      {"BoNe areas.na", &Settings::BONE, "areas.na"},
      {"BONE  areas.na", &Settings::BONE, " areas.na"},  // one space consumed
      {"BONE areas.na  ", &Settings::BONE, "areas.na  "},
      {"BONE a\tb c", &Settings::BONE, "a\tb c"},
      {"BONE areas.na\rjunk", &Settings::BONE, "areas.na"},
      {"BONE\tareas.na", &Settings::BONE, ""},  // a tab does not separate
      {"BONEX areas.na", &Settings::BONE, ""},
      {"BON areas.na", &Settings::BONE, ""},
      {";BONE areas.na", &Settings::BONE, ""},
      {" ;BONE areas.na", &Settings::BONE, ""},  // empty keyword
      {"BONE", &Settings::BONE, ""},
      {"", &Settings::BONE, ""},
      {"SQCFG squish.cfg", &Settings::SQCFG, "squish.cfg"},
      {"SQACFG sqafix.cfg", &Settings::SQACFG, "sqafix.cfg"},
      {"MSGCTL msgarea.ctl", &Settings::MSGCTL, "msgarea.ctl"},
      {"SQSTR -$", &Settings::SQSTR, "-$"},
      {"GROUP A", &Settings::GROUP, "A"},
      {"FLAGS +r -v", &Settings::FLAGS, "+r -v"},
      {"DEFACS normal", &Settings::DEFACS, "normal"},
      {"DESCPREF [F]", &Settings::DESCPREF, "[F]"},
      {"DESCMID -", &Settings::DESCMID, "-"},
      {"DEFSTYLE Squish Echo", &Settings::DEFSTYLE, "Squish Echo"},
      {"ORIGIN . . My BBS", &Settings::ORIGIN, ". . My BBS"},
      {"SQPATH c:\\msg", &Settings::SQPATH, "c:\\msg\\"},
      {"SQPATH c:\\msg\\", &Settings::SQPATH, "c:\\msg\\"},
      {"SQPATH ", &Settings::SQPATH, "\\"},
      {"SQPATH", &Settings::SQPATH, ""},
      {"sqpath /var/spool/msg/", &Settings::SQPATH, "/var/spool/msg/"},
      {"SQPATH /var/spool/msg", &Settings::SQPATH, "/var/spool/msg\\"},
      {"SQPATH /", &Settings::SQPATH, "/"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(from_lines({c.line}).*c.field, c.value) << c.line;
}

// No fixed length may cut a value; SQPATH grows by its one closing backslash.
TEST(Settings, KeepsLongValuesWhole) {
  std::string value(10000, 'v');
  EXPECT_EQ(from_lines({"ORIGIN " + value}).ORIGIN, value);
  EXPECT_EQ(from_lines({"SQPATH " + value}).SQPATH, value + "\\");
}

// The last line counts even when it holds no digits: "NUM1 x" turns the 5 into 0, not back into
// -100. "group" replaces "GROUP", as case does not matter.
TEST(Settings, LastLineWins) {
  Settings settings = from_lines({"GROUP A", "NUM1 5", "group B", "NUM1 x"});
  EXPECT_EQ(settings.GROUP, "B");
  EXPECT_EQ(settings.num1, 0);
}

struct NumberCase {
  std::string line;
  std::int32_t Settings::*field;
  std::int32_t value;
};

// "MANS " sets the field to false, while "MANS" is ignored and leaves the default, which is false
// as well.
TEST(Settings, NumbersTheAreasOnlyForTheWordNumber) {
  const std::pair<std::string, bool> cases[] = {
      {"MANS NUMBER", true}, {"mans number", true}, {"MANS NUMBER ", false},
      {"MANS TAG", false},   {"MANS ", false},      {"MANS", false},
  };
  for (const auto& [line, numbered] : cases)
    EXPECT_EQ(from_lines({line}).numbered, numbered) << line;
}

// Each limit is tried at its last fitting value and one past it. The long run of zeros before 12
// shows that the value decides, not the count of digits, and "- 5" gives 0 because a sign has to
// touch its digits.
TEST(Settings, ReadsNumbers) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const NumberCase cases[] = {
      {"NUM1 100", &Settings::num1, 100},
      {"NUM1 -7", &Settings::num1, -7},
      {"NUM1 +7", &Settings::num1, 7},
      {"NUM1  \t\v\f 42 areas", &Settings::num1, 42},
      {"NUM1 12abc", &Settings::num1, 12},
      {"NUM1 abc", &Settings::num1, 0},
      {"NUM1 ", &Settings::num1, 0},
      {"NUM1 - 5", &Settings::num1, 0},
      {"NUM1 2147483647", &Settings::num1, kMax},
      {"NUM1 2147483648", &Settings::num1, kMax},
      {"NUM1 99999999999999999999999", &Settings::num1, kMax},
      {"NUM1 -2147483648", &Settings::num1, kMin},
      {"NUM1 -2147483649", &Settings::num1, kMin},
      {"NUM1 -99999999999999999999999", &Settings::num1, kMin},
      {"NUM1 0000000000000000000000012", &Settings::num1, 12},
      {"desc 3", &Settings::desc, 3},
      {"DESCX 3", &Settings::desc, -100},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(from_lines({c.line}).*c.field, c.value) << c.line;
}

// Ctrl-Z ends the text: the SQPATH line before it has no line end and still counts, and the DEFACS
// line after it is never seen.
TEST(Settings, ReadsADosSettingsFile) {
  std::string path = testing::TempDir() + "talverin-settings-test.cfg";
  // Binary mode keeps the line ends as given; text mode on Windows would write "\r\r\n".
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // The literal is split after \x1A because a hex escape takes in every hex digit that follows,
  // and the D of DEFACS is one.
  std::fputs(
      "; comment\r\nBONE areas.na\r\n\r\nGROUP A\r\nFLAGS +r\r\n"
      "SQPATH c:\\msg\x1A" "DEFACS lost\r\n",
      file);
  std::fclose(file);
  Settings settings;
  init(settings);
  EXPECT_EQ(get_config(path, settings), ReadProblem::kNone);
  EXPECT_EQ(settings.BONE, "areas.na");
  EXPECT_EQ(settings.GROUP, "A");
  EXPECT_EQ(settings.FLAGS, "+r");
  EXPECT_EQ(settings.SQPATH, "c:\\msg\\");
  EXPECT_EQ(settings.DEFACS, "");
  std::remove(path.c_str());
}

TEST(Settings, ReportsAFileThatCannotBeOpened) {
  Settings settings;
  init(settings);
  // The folder does not exist either, so no file left over from elsewhere can be found.
  EXPECT_EQ(get_config(testing::TempDir() + "no-such-dir/x.cfg", settings), ReadProblem::kCannotOpen);
  // On POSIX systems a directory can be opened for reading and fail only at the first read; both
  // failures give the same problem.
  EXPECT_EQ(get_config(testing::TempDir(), settings), ReadProblem::kCannotOpen);  // a directory
}

}  // namespace
