/*
 * Pins how Husky lines are read back: tags and paths into an AreaTable, the description of a
 * single line, whether a line with a new description is still the same entry, and includes. The
 * area and include tests go through real files in a directory of their own under the system's
 * temporary one, removed at the end; the other two work on strings alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/husky/husky_cfg.h"

namespace {

// Hands an open file to the caller; read_husky_areas takes it over and closes it. Binary mode on
// both sides keeps a CR LF in the text as those two bytes.
std::FILE* file_of(const std::filesystem::path& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the bytes are on file before
  // fopen reads them.
  std::ofstream(path, std::ios::binary) << text;
  return std::fopen(path.string().c_str(), "rb");
}

struct ReadCase {
  const char* name;
  std::string text;
  std::vector<std::string> tags;  // configured, in any case
  // Text that must not turn up as a tag, such as one inside a comment or a tag with its quotes
  // still on.
  std::vector<std::string> not_tags;
};

TEST(HuskyAreas, ReadsEchoAreaLinesAsTheReaderDoes) {
  const ReadCase cases[] = {
      {"keyword in any case, CR LF", "echoarea One /m/1\r\nECHOAREA Two /m/2 -b Squish\r\n",
       {"ONE", "two"}, {}},
      {"comment lines and comments between blanks",
       "# EchoArea Gone /m/g\n  #EchoArea Gone2 /m/g\nEchoArea Kept /m/k # EchoArea No /m/n\n",
       {"Kept"}, {"Gone", "Gone2", "No"}},
      {"a glued # is no comment", "EchoArea C#Lang /m/c\n", {"C#Lang"}, {}},
      {"quoted tag", "EchoArea \"Q.TAG\" /m/q\n", {"Q.TAG"}, {"\"Q.TAG\""}},
      {"continued line", "EchoArea \\\n  Cont /m/c\n", {"Cont"}, {"\\"}},
      {"other keywords", "NetmailArea Net /m/n\nEchoAreaDefault -b Squish\n", {}, {"Net"}},
  };
  auto dir = std::filesystem::temp_directory_path() / "talverin-husky-test";
  std::filesystem::create_directories(dir);
  for (const ReadCase& c : cases) {
    // A fresh table for each case, or a tag from an earlier one could satisfy find; areas.hpt
    // itself is overwritten each time.
    AreaTable table;
    std::vector<std::string> unread;
    ASSERT_TRUE(read_husky_areas(file_of(dir / "areas.hpt", c.text), table, 0, host_disk(), unread)) << c.name;
    for (const std::string& tag : c.tags) EXPECT_NE(table.find(tag), nullptr) << c.name << tag;
    for (const std::string& tag : c.not_tags) EXPECT_EQ(table.find(tag), nullptr) << c.name << tag;
    // No case has an include line, so nothing may be reported as unread.
    EXPECT_TRUE(unread.empty()) << c.name;
  }
  AreaTable table;
  std::vector<std::string> unread;
  read_husky_areas(file_of(dir / "one.hpt", "EchoArea One /m/One -b Squish\n"), table, 0, host_disk(), unread);
  // The tag is found in another case than it was written in, while the path keeps its case and
  // ends before -b.
  ASSERT_NE(table.find("one"), nullptr);
  EXPECT_EQ(table.base(*table.find("one")), "/m/One");
  std::filesystem::remove_all(dir);
}

struct DescriptionCase {
  const char* line;
  bool read;
  std::string description;
};

TEST(HuskyAreas, ReadsADescriptionAsTheReaderDoes) {
  const DescriptionCase cases[] = {
      {"EchoArea A /m/a -b Squish -g F -d \"The  weekly\tnews\" -a 2:5020/1", true,
       "The weekly news"},
      {"EchoArea A /m/a -d \"[[]FidoNet] C [#] and #1\"", true, "[FidoNet] C # and #1"},
      {"echoarea \"A B\" /m/a -d One", true, "One"},
      {"EchoArea A /m/a -d \"Say \"hi'\" -g F", true, "Say \"hi'"},
      {"EchoArea A /m/a", true, ""},
      {"EchoArea A /m/a -d \"\"", true, ""},
      // A comment takes the rest, quote and all.
      {"EchoArea A /m/a -d \"C # and more\"", false, ""},
      {"EchoArea A /m/a -d \"[home] dir\"", false, ""},
      {"# EchoArea A /m/a -d \"x\"", false, ""},
      {"NetmailArea A /m/a -d \"x\"", false, ""},
  };
  for (const DescriptionCase& c : cases) {
    // Filled beforehand so that the lines without a -d, or with an empty one, show that the reader
    // clears the string.
    std::string description = "left over";
    EXPECT_EQ(read_husky_description(c.line, description), c.read) << c.line;
    // After a false result the string's content is left open.
    if (c.read) {
      EXPECT_EQ(description, c.description) << c.line;
    }
  }
}

TEST(HuskyAreas, ANewDescriptionIsTheSameEntryOnlyWhereTheRestReadsAsBefore) {
  const struct {
    const char* before;
    const char* after;
    // False is what makes field_written refuse to put the new text in place.
    bool same;
  } cases[] = {
      {"EchoArea A /m/a -d Old # c", "EchoArea A /m/a -d \"New one\" # c", true},
      {"EchoArea \"A B\" /m/a -d \"Old\"", "EchoArea \"A B\" /m/a -d \"New\"", true},
      // A tag's quote left open would close in the new text.
      {"EchoArea \"A /m/a -d Old", "EchoArea \"A /m/a -d \"New\"", false},
      // Or a lone "#" before it start a comment that takes it.
      {"EchoArea A /m/a # -d Old", "EchoArea A /m/a # -d \"New\"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(husky_same_entry(c.before, c.after), c.same) << c.after;
}

TEST(HuskyAreas, FollowsIncludesOnceAndNamesThoseItCannotRead) {
  auto dir = std::filesystem::temp_directory_path() / "talverin-husky-include-test";
  std::filesystem::create_directories(dir);
  std::string inner = (dir / "inner.hpt").string();
  std::string main = (dir / "main.hpt").string();
  // The two files include each other, and main names inner twice: reading ends only because each
  // include is opened once.
  file_of(inner, "EchoArea Inner /m/i\ninclude " + main + "\n");
  AreaTable table;
  std::vector<std::string> unread;
  // An include that cannot be read is no read error, so the result stays true.
  ASSERT_TRUE(read_husky_areas(
      file_of(main, "EchoArea Main /m/m\nInclude " + inner + "\ninclude " + inner +
                        "\ninclude " + (dir / "missing.hpt").string() + "\ninclude [home]/x\n"),
      table, 0, host_disk(), unread));
  EXPECT_NE(table.find("inner"), nullptr);
  EXPECT_NE(table.find("main"), nullptr);
  // Compares order as well: names come as the lines give them, the variable unexpanded, and a
  // repeated include is not among them.
  EXPECT_EQ(unread, (std::vector<std::string>{(dir / "missing.hpt").string(), "[home]/x"}));
  std::filesystem::remove_all(dir);
}

}  // namespace
