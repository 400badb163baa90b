/*
 * Checks both sides of writing a Husky line: husky_entry, which builds the line and flags what it
 * changed in the description, and husky_takes_tag, which decides whether a tag can stand in it.
 * The first test compares whole lines and flags with a table of cases, the second tries tags one
 * by one. No file is touched and the reader is not run, so the expected lines themselves spell out
 * its rules.
 */
#include "formats/husky/husky_cfg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct HuskyCase {
  const char* description;
  std::string group;
  std::string hptstr;
  std::string line;
  // Flags that a case does not name stay false, so {} demands that no change is reported.
  HuskyChanges changes;
};

TEST(HuskyEntry, WritesWhatTheReaderReadsBack) {
  const std::string start = "EchoArea FIDONEWS /msg/FIDONEWS -b Squish";
  // In "Say "hi"" the quote before "hi" does not end its word and stays, while the one after it
  // does and becomes "'". The closing quote of the -d value is then the first one to end a word.
  const HuskyCase cases[] = {
      {"The weekly newsletter", "F", "-a 2:5020/9999", start +
           " -g F -d \"The weekly newsletter\" -a 2:5020/9999\r\n", {}},
      {"", "", "", start + "\r\n", {}},
      {"", "F", "", start + " -g F\r\n", {}},
      // A variable, a quote that would end the description, a command.
      {"[FidoNet] news", "", "", start + " -d \"[[]FidoNet] news\"\r\n", {.bracket = true}},
      {"The \"official\" one", "", "", start + " -d \"The \"official' one\"\r\n", {.quote = true}},
      {"Say \"hi\"", "", "", start + " -d \"Say \"hi'\"\r\n", {.quote = true}},
      {"A\"B stays", "", "", start + " -d \"A\"B stays\"\r\n", {}},
      {"Run `rm -rf /`", "", "", start + " -d \"Run 'rm -rf /'\"\r\n", {.backtick = true}},
      // A lone "#" between words starts a comment, "[#]" reads as "#"; at
      // either end it is next to a quote and stays.
      {"C # stuff", "", "", start + " -d \"C [#] stuff\"\r\n", {.hash = true}},
      {"A # # B", "", "", start + " -d \"A [#] [#] B\"\r\n", {.hash = true}},
      {"# first and last #", "", "", start + " -d \"# first and last #\"\r\n", {}},
      {"C# and #1", "", "", start + " -d \"C# and #1\"\r\n", {}},
      // The reader joins words with single spaces.
      {"Tabs\tand  runs", "", "", start + " -d \"Tabs and runs\"\r\n", {.blanks = true}},
      {"Ends in \\", "", "", start + " -d \"Ends in \\\"\r\n", {}},
      {"Carriage\rreturn", "", "", start + " -d \"Carriagereturn\"\r\n", {.carriage_return = true}},
      // Without its carriage return, a "#" stands alone.
      {"C #\r stuff", "", "", start + " -d \"C [#] stuff\"\r\n",
       {.hash = true, .carriage_return = true}},
  };
  for (const HuskyCase& c : cases) {
    Settings settings;
    init(settings);
    settings.GROUP = c.group;
    settings.HPTSTR = c.hptstr;
    TextBuffer text;
    AreaEntry entry{"FIDONEWS", c.description, 1};
    HuskyChanges changes = husky_entry(settings, entry, "/msg/FIDONEWS", text);
    EXPECT_EQ(text.view(), c.line) << c.description;
    // The flags are compared one at a time, as HuskyChanges defines no equality; a failure then
    // points at the flag that differs.
    EXPECT_EQ(changes.bracket, c.changes.bracket) << c.description;
    EXPECT_EQ(changes.quote, c.changes.quote) << c.description;
    EXPECT_EQ(changes.hash, c.changes.hash) << c.description;
    EXPECT_EQ(changes.backtick, c.changes.backtick) << c.description;
    EXPECT_EQ(changes.blanks, c.changes.blanks) << c.description;
    EXPECT_EQ(changes.carriage_return, c.changes.carriage_return) << c.description;
  }
}

TEST(HuskyEntry, TakesNoTagTheReaderWouldTakeForSomethingElse) {
  // A "#" is refused only as the whole tag, so "C#" and "#1" pass, as do "]" and a backslash.
  for (const char* tag : {"FIDONEWS", "C#", "#1", "A]B", "a\\b"})
    EXPECT_TRUE(husky_takes_tag(tag)) << tag;
  for (const char* tag : {"#", "A`B", "[VAR]", "A[B", "\"QUOTED\"", "A\"B", "A\rB"})
    EXPECT_FALSE(husky_takes_tag(tag)) << tag;
}

}  // namespace
