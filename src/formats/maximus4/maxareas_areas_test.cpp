/*
 * Reads areas.toml texts from memory and checks what comes back. read_text hands a string to
 * read_maxareas_file as a stream and returns the result it filled. One test looks at the values of
 * a good file, the other at the `problem` set for files that must be rejected.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/maximus4/maxareas_toml.h"

namespace {

MaxAreasFile read_text(std::string text) {
  MaxAreasFile contents;
  // fmemopen may refuse a size of zero, so an empty text becomes one byte.
  if (text.empty()) text = "\x1A";
  std::FILE* file = fmemopen(text.data(), text.size(), "rb");
  // A rejected file still gives true, with the reason in `problem`; the reader closes the stream.
  EXPECT_TRUE(read_maxareas_file(file, contents));
  return contents;
}

TEST(MaxareasAreas, ReadsAreasAndDivisionsAsTheBbsDoes) {
  MaxAreasFile contents = read_text(
      "# written by the editor\n"
      "[[division]]\nkey = \"fidonet\"\nname = \"FidoNet\" # comment\n\n"
      "[[area]]\nname = \"100\"\ndescription = \"Say \\\"hi\\\" # not a comment\"\n"
      "tag = \"FIDONEWS\"\npath = \"c:\\\\max\\\\msg\\\\FN\"\nstyle = [\"Squish\", \"Echo\"]\n"
      "priority = 3\nhidden = false\n"
      "[[area]]\r\nname = \"Local\"\r\ntag = \"\"\r\n"
      "[[area]]\nname = \"250\"\n");
  EXPECT_EQ(contents.problem, "");
  ASSERT_EQ(contents.areas.size(), 3u);
  EXPECT_EQ(contents.areas[0].name, "100");
  EXPECT_EQ(contents.areas[0].tag, "FIDONEWS");
  EXPECT_EQ(contents.areas[0].path, "c:\\max\\msg\\FN");
  EXPECT_EQ(contents.areas[1].name, "Local");
  EXPECT_EQ(contents.divisions, (std::vector<std::string>{"fidonet"}));
  // Of the names 100, Local and 250, only the numeric ones count.
  EXPECT_EQ(contents.highest_number, 250);
}

TEST(MaxareasAreas, SaysWhyTheBbsWouldRejectAFile) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBF[[area]]\n", "it begins with a UTF-8 byte order mark"},
      {"[[area]]\nname = 'single'\n", "line 2: its value cannot be read"},
      {"[[area]]\nname = \"\\u0041\"\n", "line 2: its value cannot be read"},
      {"[[area]]\nname = \"open\n", "line 2: its value cannot be read"},
      {"[[area]]\nname \"x\"\n", "line 2: it is neither"},
      {"[[area]]\nname = \"x\" y\n", "line 2: something follows its value"},
      {"[[area\n", "line 1: its table header is not closed"},
      {"[[area]]\ndescription = \"" + std::string(4100, 'x') + "\"\n", "line 2: it is longer"},
  };
  // rfind at position 0 matches a prefix only, so the expected texts may stop early.
  for (const auto& [text, problem] : cases)
    EXPECT_EQ(read_text(text).problem.rfind(problem, 0), 0u) << text.substr(0, 40);
}

}  // namespace
