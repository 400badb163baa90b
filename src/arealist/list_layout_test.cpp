/*
 * Checks how a text is classed by its lines and how the tags of an AREAS.BBS are written out. Each
 * sample goes through a temporary file, since the code under test reads an open stream rather than
 * a string. Short samples pin down one layout each, the lists on disk must all class as echo
 * lists, and the last test compares the written tags byte for byte.
 */
#include "arealist/list_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The rewind matters: after the write the stream stands at its end, and a reader would find no
// text. The caller closes the file, which also deletes it.
std::FILE* file_of(const std::string& text) {
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
  std::rewind(file);
  return file;
}

LayoutFound layout_of(const std::string& text) {
  std::FILE* file = file_of(text);
  LayoutFound found = find_layout(file);
  // Must run before the close. Telling the layout reads ahead in the stream, and whoever reads the
  // list next counts on starting at its first byte.
  EXPECT_EQ(std::ftell(file), 0) << "left where it stood";
  std::fclose(file);
  return found;
}

// Words instead of enum numbers, so that a failed comparison says which layout was found.
const char* name_of(ListLayout layout) {
  switch (layout) {
    case ListLayout::kEchoList: return "echo list";
    case ListLayout::kFileEchoList: return "file echo list";
    case ListLayout::kReversed: return "reversed";
    case ListLayout::kAreasBbs: return "AREAS.BBS";
    case ListLayout::kEmpty: return "empty";
    case ListLayout::kNotAList: return "not a list";
  }
  return "?";
}

}  // namespace

TEST(ListLayout, TellsEachKindOfListByMostOfItsLines) {
  struct Case {
    const char* what;
    std::string text;
    ListLayout layout;
  };
  // The row with "!" in its first line shows why that mark alone doesn't decide: FIDONEWS is
  // passed over as an origin line, but SYSOP is no path, so no AREAS.BBS line is counted and the
  // one area left (1 * 2 > 1) makes an echo list.
  const Case cases[] = {
      {"the common form", "FIDONEWS  FidoNews weekly\r\nSYSOP\tSysops only\r\n",
       ListLayout::kEchoList},
      {"a lone dash", "FSX_GEN - General chat\nFSX_BBS - BBS talk\n", ListLayout::kEchoList},
      {"[Net] prefixes", "TQW_NEWS [tqwNet] Network news\nTQW_ADS [tqwNet]: Adverts\n",
       ListLayout::kEchoList},
      {"banners of every kind", "; list\n% old\n# new\nFSX_GEN General\n", ListLayout::kEchoList},
      {"tags in lower case", "fsx_gen General chat\nfsx_bbs BBS talk\nz1.sysop Sysops\n",
       ListLayout::kEchoList},
      {"8-bit descriptions", "AERZTE.TALK \x8e" "rzte unter sich\nELEKTRONIK L\x94ten\n",
       ListLayout::kEchoList},
      {"descriptions ending in capitals", "GENERAL General chat about BBS\nNEWS All the NEWS\n",
       ListLayout::kEchoList},
      {"tags alone", "FIDONEWS\nSYSOP\n", ListLayout::kEchoList},
      {"a file echo list", "Area FSX_INFO 0 ! Info packs\nArea FSX_NODE 0 ! Nodelists\n",
       ListLayout::kFileEchoList},
      {"reversed", "Aliens, UFOs and the paranormal    SPOOK_ALIENS\nGhost stories  SPOOK_GHOSTS\n",
       ListLayout::kReversed},
      {"an AREAS.BBS", "My BBS ! John Sysop\nC:\\MSG\\NEWS FIDONEWS 1:2/3\n#C:\\MSG\\SYSOP SYSOP\n",
       ListLayout::kAreasBbs},
      {"an AREAS.BBS with comments", "; mine\nMy BBS ! Sysop\n$/var/msg/gen GENERAL ; chat\n",
       ListLayout::kAreasBbs},
      {"a first line with a ! in an echo list", "FIDONEWS News!\nSYSOP Sysops\n",
       ListLayout::kEchoList},
      {"rules", "Welcome to fsxNet.\nBe nice to each other.\nNo spam in any echo.\n",
       ListLayout::kNotAList},
      {"only comments", "; nothing here\n\n", ListLayout::kEmpty},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(name_of(layout_of(c.text).layout), name_of(c.layout)) << c.what;
  // The comment line still counts in the numbering, so the first reversed line is 2.
  LayoutFound reversed = layout_of("; SpookNet\nAliens, UFOs   SPOOK_ALIENS\nGhosts  SPOOK_GHOSTS\n");
  EXPECT_EQ(reversed.line, 2u);
  EXPECT_EQ(reversed.example, "Aliens, UFOs   SPOOK_ALIENS");
}

TEST(ListLayout, EveryListWeHoldReadsAsTheEchoListItIs) {
  for (const char* root : {TALVERIN_FIXTURES, TALVERIN_EXAMPLES}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".na") continue;
      // Binary mode keeps line ends and 8-bit bytes as they are on disk.
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      EXPECT_STREQ(name_of(layout_of(text.str()).layout), "echo list") << entry.path();
    }
  }
}

TEST(ListLayout, AnAreasBbsGivesItsTagsLineForLine) {
  // Seven lines stand before the 0x1A byte, which ends the text, so AFTER must not appear. The
  // origin, comment, blank and tagless lines each give an empty line.
  std::FILE* from = file_of(
      "My BBS ! John Sysop\r\n; areas\r\nC:\\MSG\\NEWS FIDONEWS 1:2/3\r\n# D:\\P PASS 1:2/3\r\n"
      "$C:\\MSG\\GEN GENERAL;chat\r\n\r\nC:\\MSG\\NOTAG\r\n\x1a"
      "C:\\MSG\\AFTER AFTER\r\n");
  std::FILE* to = std::tmpfile();
  ASSERT_TRUE(write_areas_bbs_tags(from, to));
  std::rewind(to);
  std::string text(256, '\0');
  // Cuts the buffer to the bytes read, so that surplus zeros don't spoil the comparison.
  text.resize(std::fread(text.data(), 1, text.size(), to));
  EXPECT_EQ(text, "\n\nFIDONEWS\nPASS\nGENERAL\n\n\n");
  std::fclose(from);
  std::fclose(to);
}
