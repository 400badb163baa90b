/*
 * Checks the exact text of a Maximus area table and how a long description is cut. The first test
 * runs a list of cases through maxareas_entry and compares each result with the text that table
 * builds from the same settings. The second looks only at the description line, for its length and
 * for a closing quote that still closes it.
 */
#include "writers/maxareas_toml.h"

#include <gtest/gtest.h>

#include <string>

#include "writers/reader_limits.h"

namespace {

// The values that table repeats as fixed text, such as the acs and the two style words, come from
// here, so both must change together. The two spaces in DEFSTYLE show that a run of blanks still
// separates just two words.
Settings maximus_settings() {
  Settings settings;
  init(settings);
  settings.SQPATH = "/var/max/msg/";
  settings.mans = 0;
  settings.DEFACS = "Normal";
  settings.desc = 1;
  settings.DEFSTYLE = "Squish  Echo";
  settings.ORIGIN = ". 2:5020/9999 My BBS";
  return settings;
}

// Puts its arguments in as they are: the caller passes text already escaped, and `division` is
// either a whole line with its CR LF or empty.
std::string table(const std::string& name, const std::string& description,
                  const std::string& division, const std::string& tag, const std::string& path,
                  const std::string& origin) {
  return "\r\n[[area]]\r\nname = \"" + name + "\"\r\ndescription = \"" + description +
         "\"\r\nacs = \"Normal\"\r\n" + division + "tag = \"" + tag + "\"\r\npath = \"" + path +
         "\"\r\norigin = \"" + origin + "\"\r\nstyle = [\"Squish\", \"Echo\"]\r\n";
}

struct TableCase {
  const char* name;
  AreaEntry entry;
  std::string MAXDIV;
  std::string ORIGIN;
  std::int32_t mans;
  std::string expected;
  MaxareasChanges changes;
};

TEST(MaxareasEntry, WritesStringsTheReaderTakesAsWritten) {
  const std::string division = "division = \"fidonet\"\r\n";
  const TableCase cases[] = {
      {"numbered, in a division", {"FIDONEWS", "The newsletter"}, "fidonet", ". 2:5020/9999 My BBS",
       0, table("7", "The newsletter", division, "FIDONEWS", "/var/max/msg/FIDONEWS", "My BBS"),
       {}},
      {"named, no division", {"GENERAL", "Chat"}, "", ". 2:5020/9999 My BBS", 1,
       table("GENERAL", "Chat", "", "GENERAL", "/var/max/msg/GENERAL", "My BBS"), {}},
      // Only the two escapes the reader knows; a tab stays; other
      // control bytes become spaces.
      {"quotes and backslashes", {"Q", "Say \"hi\" at c:\\max"}, "", ". . BBS", 0,
       table("7", "Say \\\"hi\\\" at c:\\\\max", "", "Q", "/var/max/msg/Q", "BBS"), {}},
      {"tab and control bytes", {"T", "a\tb\x1b[2Jc\x7f"}, "", ". . BBS", 0,
       table("7", "a\tb [2Jc ", "", "T", "/var/max/msg/T", "BBS"), {.control = true}},
      {"8-bit text passes", {"K", "K\x84se"}, "", ". . BBS", 0,
       table("7", "K\x84se", "", "K", "/var/max/msg/K", "BBS"), {}},
      // Without its two addresses, the origin is written whole.
      {"origin without addresses", {"O", ""}, "", "My BBS", 0,
       table("7", "", "", "O", "/var/max/msg/O", "My BBS"), {}},
  };
  for (const TableCase& c : cases) {
    Settings settings = maximus_settings();
    settings.MAXDIV = c.MAXDIV;
    settings.ORIGIN = c.ORIGIN;
    settings.mans = c.mans;
    MaxareasLayout layout(settings);
    ShortName name;
    derive_tag8(c.entry.tag, name);
    // With mans 0 the name becomes "7" and the number moves on to 8; a named area must leave it at
    // 7.
    std::int32_t number = 7;
    TextBuffer scratch, text;
    MaxareasChanges changes = maxareas_entry(layout, c.entry, name,
                                             settings.SQPATH + std::string(name.tag8), number,
                                             scratch, text);
    EXPECT_EQ(text.view(), c.expected) << c.name;
    EXPECT_EQ(changes.control, c.changes.control) << c.name;
    EXPECT_FALSE(changes.description_cut) << c.name;
    EXPECT_EQ(number, c.mans == 0 ? 8 : 7) << c.name;
  }
}

TEST(MaxareasEntry, CutsADescriptionToTheLineTheReaderTakes) {
  Settings settings = maximus_settings();
  MaxareasLayout layout(settings);
  ShortName name;
  derive_tag8("LONG", name);
  // Each is longer than the 960 bytes of the start-up buffer, so each must be cut. The quotes
  // double in size when escaped, and the last one ends in two backslashes, which are escaped too.
  for (const std::string& description :
       {std::string(5000, 'x'), std::string(5000, '"'), std::string(4076, 'x') + "\\\\"}) {
    TextBuffer scratch, text;
    std::int32_t number = 1;
    MaxareasChanges changes =
        maxareas_entry(layout, {"LONG", description}, name, "/m/LONG", number, scratch, text);
    EXPECT_TRUE(changes.description_cut);
    std::string written(text.view());
    // The 2 steps over the CR LF that was searched for, so the line starts at its key.
    std::size_t start = written.find("\r\ndescription = ") + 2;
    std::size_t end = written.find("\r\n", start);
    // The 2 here counts the line's own CR LF, which the reader's limit includes.
    EXPECT_LE(end - start + 2, 4095u);
    // Never half an escape.
    std::string line = written.substr(start, end - start);
    EXPECT_EQ(line.back(), '"');
    std::size_t backslashes = 0;
    // Counts the backslashes right before the closing quote. An even number is whole escaped
    // pairs; an odd one would escape the quote and leave the string open.
    for (std::size_t at = line.size() - 1; at > 0 && line[at - 1] == '\\'; --at) ++backslashes;
    EXPECT_EQ(backslashes % 2, 0u);
  }
  EXPECT_TRUE(maxareas_takes_tag(std::string(4084, 't')));
  EXPECT_FALSE(maxareas_takes_tag(std::string(4085, 't')));
  EXPECT_FALSE(maxareas_takes_tag(std::string(4000, 't') + std::string(50, '"')));
}

}  // namespace
