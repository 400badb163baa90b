#include "arealist/area_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Strtrim, RemovesTheCharacterAtBothEndsOnly) {
  EXPECT_EQ(strtrim("  a b  ", ' '), "a b");
  EXPECT_EQ(strtrim("a b", ' '), "a b");
  EXPECT_EQ(strtrim("    ", ' '), "");
  EXPECT_EQ(strtrim("", ' '), "");
  EXPECT_EQ(strtrim("\n\na\n", '\n'), "a");
  EXPECT_EQ(strtrim(" a\t", ' '), "a\t");
}

struct LineCase {
  std::string line;
  std::string tag;
  std::string description;
};

TEST(AreaEntry, SplitsTagAndDescription) {
  const LineCase cases[] = {
      {"GENERAL General chat", "GENERAL", "General chat"},
      {"   GENERAL    General   chat   ", "GENERAL", "General   chat"},
      {"GENERAL", "GENERAL", ""},
      {"GENERAL   ", "GENERAL", ""},
      {"", "", ""},
      {"     ", "", ""},
      {"GENERAL\tGeneral chat", "GENERAL\tGeneral", "chat"},
      {"Net.Mail.Test Say \"hi\"", "Net.Mail.Test", "Say \"hi\""},
      {"TAG desc\r", "TAG", "desc\r"},
  };
  for (const LineCase& c : cases) {
    AreaEntry entry;
    split_area_line(c.line, entry);
    EXPECT_EQ(entry.tag, c.tag) << c.line;
    EXPECT_EQ(entry.description, c.description) << c.line;
  }
}

TEST(BoneReader, GivesOneEntryPerLineBlankLinesIncluded) {
  std::FILE* file = std::tmpfile();
  std::fputs("GENERAL General chat\r\n\r\n  sysop Sysops only  \r\nLAST", file);
  std::rewind(file);
  BoneReader bone(file);
  std::vector<std::string> seen;
  AreaEntry entry;
  // The entry is reused: nothing of one line may carry over to the next.
  while (bone.read_area_entry(entry))
    seen.push_back(entry.tag + "|" + entry.description);
  EXPECT_FALSE(bone.failed());
  EXPECT_EQ(seen, (std::vector<std::string>{"GENERAL|General chat", "|",
                                            "sysop|Sysops only", "LAST|"}));
}

}  // namespace
