/*
 * Tests both directions of the Squish format: the lines squish_entry writes, compared byte for
 * byte, and what read_squish_areas takes from files. The writing tests derive the short name and
 * join the path themselves, then compare the whole buffer. The reading tests fill a VirtualDisk,
 * go through read_squish, and ask the resulting table for tags and bases or compare the reason for
 * a failure.
 */
#include "formats/squish/squish_cfg.h"

#include <gtest/gtest.h>

#include <string>

#include "virtual_disk.h"

namespace {

// The settings and tag of one area, with the full line expected for them, padding and CR LF
// included.
struct SquishCase {
  std::string tag;
  std::string sqpath;
  std::string sqstr;
  std::string line;
};

// In the first case "EchoArea GENERAL" is 16 characters, so 16 spaces lead to column 32; the path
// of 14 ends at 46, and 10 more lead to SQSTR at 56. An empty SQSTR leaves that padding at the end
// of the line.
TEST(SquishEntry, LaysOutTheColumns) {
  const SquishCase cases[] = {
      {"GENERAL", "c:\\msg\\", "-0",
       "EchoArea GENERAL                c:\\msg\\GENERAL          -0\r\n"},
      // Tags of 22 and 23 characters: the path still has a space before it.
      {std::string(22, 'B'), "c:\\msg\\", "-0",
       "EchoArea BBBBBBBBBBBBBBBBBBBBBB c:\\msg\\BBBBBBBB         -0\r\n"},
      {std::string(23, 'B'), "c:\\msg\\", "-0",
       "EchoArea BBBBBBBBBBBBBBBBBBBBBBB c:\\msg\\BBBBBBBB        -0\r\n"},
      // A path reaching past column 56 gets one space before SQSTR.
      {"GENERAL", "c:\\squish\\areas\\fidonet\\", "-0",
       "EchoArea GENERAL                c:\\squish\\areas\\fidonet\\GENERAL -0\r\n"},
      {"GENERAL", "c:\\msg\\", "",
       "EchoArea GENERAL                c:\\msg\\GENERAL          \r\n"},
      // A blank bone line: empty tag and empty short name.
      {"", "c:\\msg\\", "-0",
       "EchoArea                        c:\\msg\\                 -0\r\n"},
      // A tag that needs the vowel pass is written in upper case.
      {"alt.binaries.pictures.misc", "c:\\msg\\", "-0",
       "EchoArea ALT.BINARIES.PICTURES.MISC c:\\msg\\ALTBSMSC     -0\r\n"},
      // No SQPATH: the path is the bare short name.
      {"GENERAL", "", "-0",
       "EchoArea GENERAL                GENERAL                 -0\r\n"},
  };
  for (const SquishCase& c : cases) {
    Settings settings;
    // Fresh settings for each case, so that no value carries over from the one before.
    init(settings);
    settings.SQPATH = c.sqpath;
    settings.SQSTR = c.sqstr;
    ShortName name;
    derive_tag8(c.tag, name);
    TextBuffer text;
    // The path is joined here rather than by base_path, so these cases cover the layout alone and
    // not how a run chooses the path.
    squish_entry(settings, name.written_tag, settings.SQPATH + std::string(name.tag8), text);
    EXPECT_EQ(text.view(), c.line) << c.tag;
  }
}

TEST(SquishEntry, CutsNothingFromLongValues) {
  Settings settings;
  init(settings);
  // 200 characters, which with "GENERAL" make a path of 207. It runs from column 32 to 239, far
  // past 56, so a single space is expected before SQSTR.
  settings.SQPATH = std::string(199, 'p') + "\\";
  settings.SQSTR = std::string(99, 's');
  ShortName name;
  derive_tag8("GENERAL", name);
  TextBuffer text;
  // Text already in the buffer must stay, and must not count towards the columns: the path is
  // expected 32 characters after "kept", not 32 from the start of the buffer.
  text += "kept";
  squish_entry(settings, name.written_tag, settings.SQPATH + std::string(name.tag8), text);
  EXPECT_EQ(text.view(), "keptEchoArea GENERAL                " + settings.SQPATH +
                      "GENERAL " + settings.SQSTR + "\r\n");
}

}  // namespace

namespace {

// The tags a Squish file configures, as its reader reads it from `disk`,
// with why it could not, if so.
struct SquishRead {
  bool read;
  std::string why;
  AreaTable table;
};

// Fills `got` in place. The opened file is handed over to the reader, which closes it, so nothing
// is closed here.
void read_squish(const VirtualDisk& disk, const std::string& path, SquishRead& got) {
  got.read = read_squish_areas(disk.open_for_reading(path), path, got.table, 0, disk, &got.why);
}

// The includes are nested, squish.cfg to fido.sq to more.sq, and some keywords are in lower case,
// so finding "sysop" shows that both levels were followed.
TEST(SquishAreas, ReadIncludesWhereTheyStandAndTheAreasBbsFileAfter) {
  VirtualDisk disk;
  disk.write("squish.cfg",
             "EchoArea OWN c:\\msg\\OWN\r\nInclude fido.sq ; the FidoNet areas\r\n"
             "NetArea NETMAIL c:\\msg\\net\r\nAreasBBS areas.bbs\r\n");
  disk.write("fido.sq", "echoarea FIDONEWS c:\\msg\\fnews\r\ninclude more.sq\r\n");
  disk.write("more.sq", "EchoArea SYSOP c:\\msg\\sysop\r\n");
  // The line with "!" is skipped as the origin, and the third word of the GENERAL line is a link,
  // not part of the area. A "#" or "$" joined to the path is removed; a "#" standing alone makes
  // the next word the path, as for LONE. The last line has a path but no tag and adds no area.
  disk.write("areas.bbs",
             "My BBS ! John Sysop\r\n; a comment\r\nc:\\msg\\general GENERAL 2:5020/1\r\n"
             "#c:\\msg\\pass PASS.THRU\r\n$c:\\msg\\sq SQ.BASE\r\n# c:\\msg\\lone LONE\r\n"
             "c:\\msg\\notag\r\n");
  SquishRead got;
  read_squish(disk, "squish.cfg", got);
  ASSERT_TRUE(got.read) << got.why;
  // Asked for in lower case although most are written in capitals: the table finds tags in any
  // case.
  for (const char* tag : {"own", "fidonews", "sysop", "general", "pass.thru", "sq.base", "lone"})
    EXPECT_NE(got.table.find(tag), nullptr) << tag;
  EXPECT_EQ(got.table.find("My"), nullptr);
  EXPECT_EQ(got.table.base(*got.table.find("PASS.THRU")), "c:\\msg\\pass");
  EXPECT_EQ(got.table.base(*got.table.find("SQ.BASE")), "c:\\msg\\sq");
  // The NetArea path counts as a base in use, found here in another case than it was written.
  EXPECT_TRUE(got.table.base_in_use("C:\\MSG\\NET"));
  EXPECT_EQ(disk.opened("more.sq"), 1);
}

// The files exist only under "fido/", while squish.cfg names them without a folder. The Include
// and the AreasBBS name must each fall back to the folder of squish.cfg.
TEST(SquishAreas, NamesNotFoundFromTheCurrentDirectoryAreLookedForBesideTheSquishFile) {
  VirtualDisk disk;
  disk.write("fido/squish.cfg", "Include more.sq\r\nAreasBBS areas.bbs\r\n");
  disk.write("fido/more.sq", "EchoArea MORE msg\\more\r\n");
  disk.write("fido/areas.bbs", "msg\\old OLD\r\n");
  SquishRead got;
  read_squish(disk, "fido/squish.cfg", got);
  ASSERT_TRUE(got.read) << got.why;
  EXPECT_NE(got.table.find("MORE"), nullptr);
  EXPECT_NE(got.table.find("OLD"), nullptr);
}

// Each case compares the reason as well as the result. In the first, a good EchoArea line stands
// before the missing include, and the reading must still fail as a whole.
TEST(SquishAreas, AFileThatCannotBeReadOrIncludesItselfStopsTheReading) {
  const struct {
    const char* name;
    std::string squish;
    std::string why;
  } cases[] = {
      {"a missing include", "EchoArea A a\r\nInclude gone.sq\r\n",
       "It includes \"gone.sq\", which cannot be read."},
      {"an include of itself", "Include loop.sq\r\n",
       "It includes \"squish.cfg\" within itself."},
      {"a missing AreasBBS", "AreasBBS gone.bbs\r\n",
       "It names the AreasBBS file \"gone.bbs\", which cannot be read."},
  };
  for (const auto& c : cases) {
    VirtualDisk disk;
    disk.write("squish.cfg", c.squish);
    // Written for all cases but included by the second alone, where squish.cfg includes loop.sq,
    // which includes squish.cfg again while it is still being read. The message names the file
    // that comes round again, not loop.sq.
    disk.write("loop.sq", "EchoArea B b\r\nInclude squish.cfg\r\n");
    SquishRead got;
    read_squish(disk, "squish.cfg", got);
    EXPECT_FALSE(got.read) << c.name;
    EXPECT_EQ(got.why, c.why) << c.name;
  }
}

}  // namespace
