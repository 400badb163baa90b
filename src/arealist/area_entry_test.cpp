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
      // Lines that name no area.
      {"", false, "", ""},
      {"     ", false, "", ""},
      {" \t \t", false, "", ""},
      {"; FidoNet backbone list", false, ";", "FidoNet backbone list"},
      {"  ;GENERAL General chat", false, ";GENERAL", "General chat"},
  };
  for (const LineCase& c : cases) {
    AreaEntry entry;
    EXPECT_EQ(split_area_line(c.line, entry), c.names_area) << c.line;
    EXPECT_EQ(entry.tag, c.tag) << c.line;
    EXPECT_EQ(entry.description, c.description) << c.line;
  }
}

TEST(BoneReader, GivesOneEntryPerAreaWithItsLineNumber) {
  std::FILE* file = std::tmpfile();
  std::fputs("; header\r\nGENERAL General chat\r\n\r\n \t\r\n"
             "  sysop\tSysops only  \r\n;OLD gone\r\nLAST",
             file);
  std::rewind(file);
  BoneReader bone(file);
  std::vector<std::string> seen;
  AreaEntry entry;
  // The entry is reused: nothing of one line may carry over to the next.
  while (bone.read_area_entry(entry))
    seen.push_back(std::to_string(entry.line) + ":" + std::string(entry.tag) + "|" +
                   std::string(entry.description));
  EXPECT_FALSE(bone.failed());
  EXPECT_EQ(seen, (std::vector<std::string>{"2:GENERAL|General chat",
                                            "5:sysop|Sysops only", "7:LAST|"}));
}

}  // namespace
