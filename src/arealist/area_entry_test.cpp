/*
 * Tests the reading of bone lists from the bottom up: trimming, the split of one line, the
 * recognition of file echo lines, and last a whole list read through BoneReader. The first three
 * work on literal text, while the reader gets a temporary file, since it takes an open stream.
 * Line numbers are checked along with the text, because lines passed over must still count.
 */
#include "arealist/area_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Strtrim, RemovesTheCharacterAtBothEndsOnly) {
  EXPECT_EQ(strtrim("  a b  ", ' '), "a b");
  EXPECT_EQ(strtrim("a b", ' '), "a b");
  EXPECT_EQ(strtrim("    ", ' '), "");
  EXPECT_EQ(strtrim("", ' '), "");
  EXPECT_EQ(strtrim("\n\na\n", '\n'), "a");
  // Only the given character is removed, so the tab stays and shields nothing but itself, while
  // the space in front goes.
  EXPECT_EQ(strtrim(" a\t", ' '), "a\t");
}

struct LineCase {
  // The entry's views point into this string, so it has to live until the expectations on them are
  // done.
  std::string line;
  bool names_area;
  std::string tag;
  std::string description;
};

TEST(AreaEntry, SplitsTagAndDescription) {
  const LineCase cases[] = {
      {"GENERAL General chat", true, "GENERAL", "General chat"},
      {"   GENERAL    General   chat   ", true, "GENERAL", "General   chat"},
      {"GENERAL", true, "GENERAL", ""},
      {"GENERAL   ", true, "GENERAL", ""},
      // A tab separates like a space; inner tabs stay in the description.
      {"GENERAL\tGeneral chat", true, "GENERAL", "General chat"},
      {"\t GENERAL \t General\tchat \t", true, "GENERAL", "General\tchat"},
      {"GENERAL\t", true, "GENERAL", ""},
      {"Net.Mail.Test Say \"hi\"", true, "Net.Mail.Test", "Say \"hi\""},
      {"TAG desc\r", true, "TAG", "desc\r"},
      {"TAG;x desc", true, "TAG;x", "desc"},
      {"TAG#x desc", true, "TAG#x", "desc"},
      {"TAG%x desc % not # a ; comment", true, "TAG%x", "desc % not # a ; comment"},
      // A lone dash between tag and description is the list's layout.
      {"TQW_ADS         - BBS Adverts", true, "TQW_ADS", "BBS Adverts"},
      {"TQW_ADS\t-\tBBS Adverts", true, "TQW_ADS", "BBS Adverts"},
      {"TQW_ADS -", true, "TQW_ADS", ""},
      {"TQW_ADS - \t", true, "TQW_ADS", ""},
      {"TQW_ADS - - two", true, "TQW_ADS", "- two"},
      {"FOO -- bar", true, "FOO", "-- bar"},
      {"FOO -bar", true, "FOO", "-bar"},
      {"FOO Sci-Fi", true, "FOO", "Sci-Fi"},
      {"FOO Sci - Fi", true, "FOO", "Sci - Fi"},
      {"FOO- bar", true, "FOO-", "bar"},
      // Lines that name no area.
      {"", false, "", ""},
      {"     ", false, "", ""},
      {" \t \t", false, "", ""},
      {"; FidoNet backbone list", false, ";", "FidoNet backbone list"},
      {"  ;GENERAL General chat", false, ";GENERAL", "General chat"},
      {"% fsxNet banner", false, "%", "fsxNet banner"},
      {"\t%GENERAL General chat", false, "%GENERAL", "General chat"},
      {"# Area  Description", false, "#", "Area  Description"},
      {"   #GENERAL", false, "#GENERAL", ""},
  };
  for (const LineCase& c : cases) {
    AreaEntry entry;
    EXPECT_EQ(split_area_line(c.line, entry), c.names_area) << c.line;
    // Tag and description are compared for lines that name no area too, which fixes what the split
    // leaves in the entry when it returns false.
    EXPECT_EQ(entry.tag, c.tag) << c.line;
    EXPECT_EQ(entry.description, c.description) << c.line;
  }
}

TEST(AreaEntry, TellsTheLinesOfAFileEchoList) {
  const std::pair<const char*, bool> cases[] = {
      {"Area FSX_NODE  0     !      Weekly Nodelist (fsxNet)", true},
      {"AREA\tFSX_NODE\t0\t!\tWeekly", true},
      {"  area fsx_art 255 * ", true},
      {"aReA X 0 !", true},
      {"Area X 0", false},         // no flags
      {"Area X zero ! Nodes", false},
      {"Area X 0a ! Nodes", false},
      {"Area X -1 ! Nodes", false},
      {"Areas X 0 ! Nodes", false},
      {"AREA General chat 2 go", false},
      {"Area", false},
      {"FSX_NODE Area 0 ! Nodes", false},
  };
  for (const auto& [line, file_echo] : cases) {
    AreaEntry entry;
    // Stops the test on failure, because the next check reads the fields that this split fills in.
    ASSERT_TRUE(split_area_line(line, entry)) << line;
    EXPECT_EQ(is_file_echo_line(entry), file_echo) << line;
  }
}

TEST(BoneReader, GivesOneEntryPerAreaWithItsLineNumber) {
  // The reader takes over this stream and closes it, so the test must not close it itself.
  std::FILE* file = std::tmpfile();
  std::fputs("; header\r\nGENERAL General chat\r\n\r\n \t\r\n"
             "  sysop\tSysops only  \r\n;OLD gone\r\nArea FILES 0 ! Files\r\n"
             "area MORE 1 * More\r\nLAST",
             file);
  // After writing, the stream stands at its end; without going back to the start the reader would
  // find no lines.
  std::rewind(file);
  BoneReader bone(file);
  // Holds copies as strings, since an entry's views are valid only until the next read.
  std::vector<std::string> seen;
  AreaEntry entry;
  // The entry is reused: nothing of one line may carry over to the next.
  while (bone.read_area_entry(entry))
    seen.push_back(std::to_string(entry.line) + ":" + std::string(entry.tag) + "|" +
                   std::string(entry.description));
  EXPECT_FALSE(bone.failed());
  EXPECT_EQ(seen, (std::vector<std::string>{"2:GENERAL|General chat",
                                            "5:sysop|Sysops only", "9:LAST|"}));
  // File echo lines are passed over, and counted.
  const FileEchoLines& file_echo_lines = bone.file_echo_lines();
  EXPECT_EQ(file_echo_lines.count, 2u);
  EXPECT_EQ(file_echo_lines.first_line, 7u);
  EXPECT_EQ(file_echo_lines.first_tag, "FILES");
}

}  // namespace
