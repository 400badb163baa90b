/*
 * Checks the exact bytes of a MsgArea block, the Desc text of each description style, and how the
 * reader follows Include lines. The block tests go through append_block, which does for one area
 * what the stage does: short name, layout, then msgarea_entry. The reader tests put their files on
 * a VirtualDisk, read them into an AreaTable and look for the tags there.
 */
#include "formats/msgarea/msgarea_ctl.h"
#include "formats/shared/area_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "virtual_disk.h"

namespace {

// The block of one area, with the short name its tag gives.
void append_block(const Settings& settings, const AreaEntry& entry,
                  std::int32_t number, std::string& text) {
  // The short name comes first because the block needs both its forms: written_tag for the name
  // and Tag lines, tag8 for the end of the path. No planned base is involved, so the path is
  // SQPATH and tag8 joined.
  ShortName name;
  derive_tag8(entry.tag, name);
  MsgareaLayout layout(settings);
  MsgareaLines lines;
  TextBuffer block;
  msgarea_entry(layout, entry, name, settings.SQPATH + std::string(name.tag8), number, block,
                lines);
  text += block.view();
}

// Each value differs from the others, so one that lands on the wrong line shows in the expected
// text. The ORIGIN begins with the two addresses that the area compiler wants.
Settings msgarea_settings() {
  Settings settings;
  init(settings);
  settings.SQPATH = "c:\\msg\\";
  settings.DEFACS = "normal";
  settings.DEFSTYLE = "Squish Echo";
  settings.ORIGIN = ". . My BBS";
  settings.desc = 1;
  return settings;
}

TEST(MsgareaEntry, WritesANamedBlock) {
  Settings settings = msgarea_settings();
  std::string text;
  // The 7 must leave no trace, since a named block ignores its number. The mixed-case tag comes
  // out in capitals, and NTMLTST is the short name made from it.
  append_block(settings, AreaEntry{"Net.Mail.Test", "Tests"}, 7, text);
  EXPECT_EQ(text,
            " MsgArea NET.MAIL.TEST\r\n"
            "         ACS     normal\r\n"
            "         Desc    Tests\r\n"
            "         Style   Squish Echo\r\n"
            "         Tag     NET.MAIL.TEST\r\n"
            "         Path    c:\\msg\\NTMLTST\r\n"
            "         Origin  . . My BBS\r\n"
            " End MsgArea\r\n"
            "\r\n");
}

// With nothing set, each keyword line still keeps its full 17 characters, trailing blanks
// included, because the layout pads the keyword and not the value. The negative number shows that
// the sign is written too.
TEST(MsgareaEntry, WritesANumberedBlockWithEmptyValues) {
  Settings settings;
  init(settings);
  settings.numbered = true;
  std::string text;
  append_block(settings, AreaEntry{"", ""}, -100, text);
  EXPECT_EQ(text,
            " MsgArea -100\r\n"
            "         ACS     \r\n"
            "         Desc    \r\n"
            "         Style   \r\n"
            "         Tag     \r\n"
            "         Path    \r\n"
            "         Origin  \r\n"
            " End MsgArea\r\n"
            "\r\n");
}

struct DescCase {
  std::int32_t desc;
  std::string prefix;
  std::string mid;
  std::string description;
  std::string text;
};

// A prefix brings its blank along even when nothing follows it, as in "[F] ". Without DESCMID,
// style 3 joins tag and description directly; with "-" it sets a blank on each side. The styles
// -100, 0 and 4 are not known and add nothing after the prefix.
TEST(DescText, FollowsTheDescriptionStyle) {
  const DescCase cases[] = {
      {1, "", "", "General chat", "General chat"},
      {1, "[F]", "", "General chat", "[F] General chat"},
      {1, "", "", "", ""},
      {1, "[F]", "", "", "[F] "},
      {2, "", "-", "General chat", "GENERAL"},
      {2, "[F]", "-", "General chat", "[F] GENERAL"},
      {3, "[F]", "-", "General chat", "[F] GENERAL - General chat"},
      {3, "", "-", "General chat", "GENERAL - General chat"},
      {3, "", "", "General chat", "GENERALGeneral chat"},
      {3, "", "-", "", "GENERAL - "},
      {-100, "", "-", "General chat", ""},
      {-100, "[F]", "-", "General chat", "[F] "},
      {0, "", "", "General chat", ""},
      {4, "", "", "General chat", ""},
  };
  // Fresh settings for each case keep a prefix or middle text from leaking into the next one.
  for (const DescCase& c : cases) {
    Settings settings;
    init(settings);
    settings.desc = c.desc;
    settings.DESCPREF = c.prefix;
    settings.DESCMID = c.mid;
    TextBuffer text;
    // The written tag and the entry's own tag differ in case, so the capitals in the result prove
    // which of the two was used.
    desc_text(settings, "GENERAL", AreaEntry{"general", c.description}, text);
    EXPECT_EQ(text.view(), c.text) << c.desc << " " << c.prefix << " " << c.mid;
  }
}

// Style 2 puts the whole tag in capitals into the Desc line, not the short name that ends the
// path.
TEST(MsgareaEntry, DescUsesTheWrittenTag) {
  Settings settings = msgarea_settings();
  settings.desc = 2;
  std::string text;
  append_block(settings, AreaEntry{"alt.binaries.pictures.misc", ""}, 0, text);
  EXPECT_NE(text.find("         Desc    ALT.BINARIES.PICTURES.MISC\r\n"),
            std::string::npos);
}

}  // namespace

namespace {

// An Include between blocks is followed, while one inside a block is passed over and the block
// goes on: LAST is still found after it. Numbers of included blocks count as well, so the highest
// is 12 from fido.ctl and not 4.
TEST(MsgareaAreas, ReadTheBlocksOfAnIncludeOutsideABlockWhereItStands) {
  VirtualDisk disk;
  disk.write("msgarea.ctl",
             " MsgArea 3\r\n  Tag OWN\r\n  Path c:\\msg\\own\r\n End MsgArea\r\n"
             "Include fido.ctl ; the FidoNet areas\r\n"
             " MsgArea 4\r\n  Include nested.ctl\r\n  Tag LAST\r\n End MsgArea\r\n");
  disk.write("fido.ctl", " MsgArea 12\r\n  Tag FIDONEWS\r\n  Path c:\\msg\\fnews\r\n End MsgArea\r\n");
  disk.write("nested.ctl", " MsgArea 99\r\n  Tag NEVER\r\n End MsgArea\r\n");
  AreaTable table;
  std::string why;
  ASSERT_TRUE(read_msgarea_areas(disk.open_for_reading("msgarea.ctl"), "msgarea.ctl", table, 0,
                                 disk, nullptr, &why))
      << why;
  // The files hold these tags in capitals, so this also shows that the lookup does not mind case.
  for (const char* tag : {"own", "fidonews", "last"}) EXPECT_NE(table.find(tag), nullptr) << tag;
  EXPECT_EQ(table.find("NEVER"), nullptr);
  EXPECT_EQ(table.highest_number(), 12);
  // The missing tag alone would not prove that the file was left alone; the count of openings
  // does.
  EXPECT_EQ(disk.opened("nested.ctl"), 0);

  // The reader closes the file it is given, so the second read opens the changed one anew.
  disk.write("msgarea.ctl", "Include gone.ctl\r\n");
  EXPECT_FALSE(read_msgarea_areas(disk.open_for_reading("msgarea.ctl"), "msgarea.ctl", table, 0,
                                  disk, nullptr, &why));
  EXPECT_EQ(why, "It includes \"gone.ctl\", which cannot be read.");
}

// Follows a chain of three includes, each looked for beside the file that names it: max/local.ctl,
// then max/sub/more.ctl, then max/sub/last.ctl. The tag LOCAL stands only in the last, so finding
// it proves the whole chain.
TEST(MsgareaRead, AnIncludeNotFoundFromTheCurrentDirectoryIsLookedForBesideTheFileThatNamesIt) {
  VirtualDisk disk;
  // The BBS runs in max/, where its Include names local.ctl; the file
  // that local.ctl includes is looked for beside local.ctl in turn.
  disk.write("max/msgarea.ctl", "Include local.ctl\r\n MsgArea 1\r\n  Tag OWN\r\n End MsgArea\r\n");
  disk.write("max/local.ctl", "Include sub/more.ctl\r\n");
  disk.write("max/sub/more.ctl", "Include last.ctl\r\n");
  disk.write("max/sub/last.ctl", " MsgArea 7\r\n  Tag LOCAL\r\n End MsgArea\r\n");
  AreaTable table;
  std::string why;
  ASSERT_TRUE(read_msgarea_areas(disk.open_for_reading("max/msgarea.ctl"), "max/msgarea.ctl",
                                 table, 0, disk, nullptr, &why))
      << why;
  EXPECT_NE(table.find("LOCAL"), nullptr);
  // One in the current directory is the one the program reads.
  disk.write("local.ctl", " MsgArea 8\r\n  Tag HERE\r\n End MsgArea\r\n");
  ASSERT_TRUE(read_msgarea_areas(disk.open_for_reading("max/msgarea.ctl"), "max/msgarea.ctl",
                                 table, 0, disk, nullptr, &why));
  // No file held HERE before, so finding it shows that the new local.ctl was read, although the
  // one in max/ is still there.
  EXPECT_NE(table.find("HERE"), nullptr);

  disk.write("max/msgarea.ctl", "Include gone.ctl\r\n");
  EXPECT_FALSE(read_msgarea_areas(disk.open_for_reading("max/msgarea.ctl"), "max/msgarea.ctl",
                                  table, 0, disk, nullptr, &why));
  // The message names both places searched. The current directory depends on where the test runs,
  // so the expected text asks for it.
  EXPECT_EQ(why, "It includes \"gone.ctl\", which cannot be read from the current directory \"" +
                     std::filesystem::current_path().string() + "\" nor from \"max\".");
}

}  // namespace
