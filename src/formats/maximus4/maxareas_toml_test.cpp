/*
 * Checks the text of an [[area]] table byte for byte, and the sizes at which an area's strings
 * still fit the 960-byte start-up buffer. The tests start from the same base settings and change
 * the fields their cases are about. Where a table or a shared part of it is wanted, a
 * MaxareasLayout is built from those settings first, and maxareas_entry then adds the area's own
 * values. The size cases lie right at the limit, so a longer acs or origin in the base settings
 * shifts their numbers.
 */
#include "formats/maximus4/maxareas_toml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The lengths count here: "Normal" and the "My BBS" left of ORIGIN after its two addresses enter
// the byte sums of the size tests. The two blanks in DEFSTYLE must still give just two styles.
Settings maximus_settings() {
  Settings settings;
  init(settings);
  settings.SQPATH = "/var/max/msg/";
  settings.numbered = true;
  settings.DEFACS = "Normal";
  settings.desc = 1;
  settings.DEFSTYLE = "Squish  Echo";
  settings.ORIGIN = ". 2:5020/9999 My BBS";
  return settings;
}

std::string table(const std::string& name, const std::string& description,
                  const std::string& division, const std::string& tag, const std::string& path,
                  const std::string& origin) {
  // `division` goes in as it stands, so it has to be a whole line with its own line end, or empty
  // for a table without that line.
  return "\r\n[[area]]\r\nname = \"" + name + "\"\r\ndescription = \"" + description +
         "\"\r\nacs = \"Normal\"\r\n" + division + "tag = \"" + tag + "\"\r\npath = \"" + path +
         "\"\r\norigin = \"" + origin + "\"\r\nstyle = [\"Squish\", \"Echo\"]\r\n";
}

struct TableCase {
  const char* name;
  AreaEntry entry;
  std::string MAXDIV;
  std::string ORIGIN;
  bool numbered;
  std::string expected;
  // Only `control` is compared with this; the test itself demands that no case cuts its
  // description.
  MaxareasChanges changes;
};

TEST(MaxareasEntry, WritesStringsTheReaderTakesAsWritten) {
  const std::string division = "division = \"fidonet\"\r\n";
  const TableCase cases[] = {
      {"numbered, in a division", {"FIDONEWS", "The newsletter"}, "fidonet", ". 2:5020/9999 My BBS",
       true, table("7", "The newsletter", division, "FIDONEWS", "/var/max/msg/FIDONEWS", "My BBS"),
       {}},
      {"named, no division", {"GENERAL", "Chat"}, "", ". 2:5020/9999 My BBS", false,
       table("GENERAL", "Chat", "", "GENERAL", "/var/max/msg/GENERAL", "My BBS"), {}},
      // Only the two escapes the reader knows; a tab stays; other
      // control bytes become spaces.
      {"quotes and backslashes", {"Q", "Say \"hi\" at c:\\max"}, "", ". . BBS", true,
       table("7", "Say \\\"hi\\\" at c:\\\\max", "", "Q", "/var/max/msg/Q", "BBS"), {}},
      {"tab and control bytes", {"T", "a\tb\x1b[2Jc\x7f"}, "", ". . BBS", true,
       table("7", "a\tb [2Jc ", "", "T", "/var/max/msg/T", "BBS"), {.control = true}},
      {"8-bit text passes", {"K", "K\x84se"}, "", ". . BBS", true,
       table("7", "K\x84se", "", "K", "/var/max/msg/K", "BBS"), {}},
      // Without its two addresses, the origin is written whole.
      {"origin without addresses", {"O", ""}, "", "My BBS", true,
       table("7", "", "", "O", "/var/max/msg/O", "My BBS"), {}},
  };
  for (const TableCase& c : cases) {
    Settings settings = maximus_settings();
    settings.MAXDIV = c.MAXDIV;
    settings.ORIGIN = c.ORIGIN;
    settings.numbered = c.numbered;
    // Made anew for each case, after the settings are final: the layout builds its strings in its
    // constructor and keeps a reference to `settings`, which must outlive it.
    MaxareasLayout layout(settings);
    ShortName name;
    derive_tag8(c.entry.tag, name);
    // Passed in every case, but written as the name only when the case is numbered; otherwise the
    // tag is the name.
    std::int32_t number = 7;
    TextBuffer scratch, text;
    MaxareasChanges changes = maxareas_entry(layout, c.entry, name,
                                             settings.SQPATH + std::string(name.tag8), number,
                                             scratch, text);
    EXPECT_EQ(text.view(), c.expected) << c.name;
    EXPECT_EQ(changes.control, c.changes.control) << c.name;
    EXPECT_FALSE(changes.description_cut) << c.name;
  }
}

// The description as the table holds it, its escapes read.
std::string stored_description(std::string_view table) {
  std::size_t start = table.find("\r\ndescription = \"") + 17;
  // An escaped quote at the end of the value is followed by the closing quote, not by a line end,
  // so it can't be taken for the end.
  std::size_t end = table.find("\"\r\n", start);
  std::string value;
  // Were an escape cut in half, its lone backslash would pull in the closing quote here, and the
  // comparison would fail.
  for (std::size_t at = start; at < end; ++at) value += table[at] == '\\' ? table[++at] : table[at];
  return value;
}

struct CutCase {
  const char* name;
  std::string description;
  std::string path;
  // Counted in bytes before escaping: 925 x's and two backslashes keep 926, the last being one
  // backslash written as two bytes.
  std::size_t kept;  // of the description
};

TEST(MaxareasEntry, CutsADescriptionSoThatTheAreasStringsFitStartUp) {
  // Without the description: a NUL, then with their NULs the name "1" (2),
  // "Normal" (7), the path, "LONG" (5), the description's NUL (1), "My
  // BBS" (7), three empty strings (3): 26 and the path's.
  const std::string absolute = "/m/LONG";  // 8 with its NUL: 926 left
  const std::string relative = "m/LONG";   // counted as 119 and a NUL: 814 left
  const CutCase cases[] = {
      {"fits to the byte", std::string(926, 'x'), absolute, 926},
      {"one byte more", std::string(927, 'x'), absolute, 926},
      {"a relative path counts as 119", std::string(900, 'x'), relative, 814},
      {"a drive letter is absolute", std::string(927, 'x'), "c:\\LONG", 926},
      {"an escape is one byte", std::string(926, '"'), absolute, 926},
      {"never half an escape", std::string(925, 'x') + "\\\\", absolute, 926},
      {"8-bit text", std::string(2000, '\xE4'), absolute, 926},
  };
  Settings settings = maximus_settings();
  MaxareasLayout layout(settings);
  ShortName name;
  derive_tag8("LONG", name);
  for (const CutCase& c : cases) {
    // New for each case, because maxareas_entry appends and stored_description reads the first
    // table it finds.
    TextBuffer scratch, text;
    // One digit, as the sum above assumes; 10 would leave one byte less for each description that
    // is cut.
    std::int32_t number = 1;
    MaxareasChanges changes =
        maxareas_entry(layout, {"LONG", c.description}, name, c.path, number, scratch, text);
    EXPECT_EQ(changes.description_cut, c.kept < c.description.size()) << c.name;
    EXPECT_EQ(stored_description(text.view()), c.description.substr(0, c.kept)) << c.name;
  }
}

TEST(MaxareasEntry, TakesAnAreaWhoseStringsFitWithoutADescription) {
  // With the path at 119 and a number at 11 characters, 152 bytes and the
  // tag; a named area has its tag twice, 141 bytes and two tags.
  Settings settings = maximus_settings();
  // 152 + 808 is exactly 960.
  EXPECT_TRUE(maxareas_takes_tag(settings, std::string(808, 't')));
  EXPECT_FALSE(maxareas_takes_tag(settings, std::string(809, 't')));
  settings.numbered = false;
  // 141 + 2 * 409 is 959, and one more character in the tag adds two bytes, giving 961.
  EXPECT_TRUE(maxareas_takes_tag(settings, std::string(409, 't')));
  EXPECT_FALSE(maxareas_takes_tag(settings, std::string(410, 't')));
  // A division adds its key and a dot to the name.
  settings.MAXDIV = "fidonet";
  // "fidonet" and its dot add 8: 149 + 2 * 405 is 959 again.
  EXPECT_TRUE(maxareas_takes_tag(settings, std::string(405, 't')));
  EXPECT_FALSE(maxareas_takes_tag(settings, std::string(406, 't')));
  // Still named and in the division, so even a tag of one character needs 1,045 bytes.
  settings.ORIGIN = ". . " + std::string(900, 'o');
  EXPECT_FALSE(maxareas_takes_tag(settings, "A"));
}

TEST(MaxareasLayout, LeavesTheEmailStyleOut) {
  Settings settings = maximus_settings();
  // The word is dropped in any letter case, after a blank or a tab, and each time it occurs.
  for (const char* style : {"Squish Email Echo", "Squish EMAIL\tEcho email"}) {
    settings.DEFSTYLE = style;
    MaxareasLayout layout(settings);
    EXPECT_NE(layout.after_path.find("style = [\"Squish\", \"Echo\"]\r\n"), std::string::npos)
        << style;
  }
  // Only the whole word counts, so a longer one that begins with it stays.
  settings.DEFSTYLE = "Emails";
  EXPECT_NE(MaxareasLayout(settings).after_path.find("style = [\"Emails\"]"), std::string::npos);
}

}  // namespace
