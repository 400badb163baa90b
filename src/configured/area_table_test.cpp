/*
 * Exercises AreaTable with both ways it holds texts. Plain strings carry no file offset, so the
 * table copies them; read_pairs names a file as source 0 first, so its tags and bases are kept as
 * offsets and read back on lookup. That lets one test rewrite the file under the table and see
 * lookups fail.
 */
#include "configured/area_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dostext/text_file.h"

namespace {

TEST(AreaTable, FindsTagsWithoutCaseAndKeepsTheFirstBase) {
  AreaTable table;
  table.add_configured(0, "Net.Mail", "c:\\msg\\NETMAIL");
  table.add_configured(2, "NET.MAIL", "c:\\msg\\other");
  table.add_configured(1, "net.mail", "");
  const AreaTable::Area* area = table.find("nEt.MaIl");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(table.tag(*area), "Net.Mail");
  EXPECT_EQ(table.base(*area), "c:\\msg\\NETMAIL");
  // Files 0, 2 and 1 set the bits 1, 4 and 2; the empty base of file 1 does not stop its bit from
  // being set.
  EXPECT_EQ(area->files, 0b111);
  EXPECT_EQ(table.find("NET.MAILS"), nullptr);
  // Both bases are in use, compared without case.
  EXPECT_TRUE(table.base_in_use("C:\\MSG\\netmail"));
  EXPECT_TRUE(table.base_in_use("c:\\msg\\OTHER"));
  EXPECT_FALSE(table.base_in_use("c:\\msg\\net"));
}

// 50000 areas fill four pieces of up to 16384 values, and the slots, at most half taken, double
// from 1024 to 131072, so both kinds of growth run.
TEST(AreaTable, HoldsManyAreas) {
  AreaTable table;
  for (int i = 0; i < 50000; ++i)
    table.add_configured(0, "AREA" + std::to_string(i), "p" + std::to_string(i));
  // Differs from "AREA7" in case only, so it finds that area and the size stays 50000.
  table.area("area7").first_line = 3;
  EXPECT_EQ(table.size(), 50000u);
  for (int i = 0; i < 50000; i += 997) {
    const AreaTable::Area* area = table.find("area" + std::to_string(i));
    ASSERT_NE(area, nullptr) << i;
    EXPECT_EQ(table.base(*area), "p" + std::to_string(i));
    EXPECT_TRUE(table.base_in_use("P" + std::to_string(i)));
  }
  EXPECT_EQ(table.find("AREA7")->first_line, 3u);
  EXPECT_EQ(table.find("AREA50000"), nullptr);
}

TEST(AreaTable, KnowsTheHighestNumber) {
  AreaTable table;
  EXPECT_FALSE(table.highest_number());
  table.add_number(-5);
  table.add_number(12);
  table.add_number(7);
  EXPECT_EQ(table.highest_number(), 12);
}

std::string write_file(const std::string& name, const std::string& text) {
  std::string path = testing::TempDir() + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return path;
}

// Reads "TAG BASE" lines into the table as output file 0, whose texts then
// lie in the file.
void read_pairs(AreaTable& table, const std::string& path) {
  // Has to come before the adds: the table copies the texts of a source that has no name yet.
  table.sources().name(0, path);
  TextReader reader(std::fopen(path.c_str(), "rb"));
  std::string_view line;
  while (reader.next_line(line)) {
    std::size_t blank = line.find(' ');
    table.add_configured(0, found_in(reader, line, line.substr(0, blank)),
                         found_in(reader, line, line.substr(blank + 1)));
  }
}

TEST(AreaTable, ReadsItsTextsBackFromTheFileThatHoldsThem) {
  const std::string path = write_file("talverin-table.cfg", "Net.Mail c:\\msg\\NETMAIL\r\n"
                                                            "FIDO.NEWS c:\\msg\\NEWS\r\n");
  AreaTable table;
  read_pairs(table, path);
  const AreaTable::Area* area = table.find("fido.news");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(table.tag(*area), "FIDO.NEWS");
  EXPECT_EQ(table.base(*area), "c:\\msg\\NEWS");
  EXPECT_TRUE(table.base_in_use("C:\\MSG\\netmail"));
  EXPECT_EQ(table.find("FIDO.NEWS2"), nullptr);
  EXPECT_FALSE(table.broken_source());

  std::remove(path.c_str());
}

TEST(AreaTable, TakesNothingForATextItsFileNoLongerHolds) {
  const std::string path = write_file("talverin-moved.cfg", "Net.Mail c:\\msg\\NETMAIL\r\n"
                                                            "FIDO.NEWS c:\\msg\\NEWS\r\n");
  AreaTable table;
  read_pairs(table, path);
  // The areas moved in the file after it was read: the table finds the
  // change, and takes neither text for what lies there now.
  write_file("talverin-moved.cfg", "FIDO.NEWS c:\\msg\\NEWS\r\nNet.Mail c:\\msg\\NETMAIL\r\n");
  // The tag was found as 8 bytes at offset 0, where "FIDO.NEW" lies now. The stored hash still
  // matches the one asked for, so the bytes are read, and their own hash gives the change away.
  EXPECT_EQ(table.find("NET.MAIL"), nullptr);
  EXPECT_EQ(table.broken_source(), 0u);
  // The file still holds this base, but not at its old place: the 11 bytes at offset 35 are now
  // "msg\NETMAIL".
  EXPECT_FALSE(table.base_in_use("c:\\msg\\NEWS"));
  std::remove(path.c_str());
}

TEST(AreaTable, TakesBackWhatAFileGaveIt) {
  AreaTable table;
  table.add_configured(0, "A", "c:\\msg\\A");
  table.add_configured(1, "A", "");
  table.area("B");
  AreaTable::Mark mark = table.mark();
  table.add_configured(1, "B", "c:\\msg\\B");
  table.add_configured(1, "C", "c:\\msg\\C");
  table.add_number(9);
  table.take_back(mark, 1);
  EXPECT_EQ(table.size(), 2u);
  // File 1 set its bit on A before the mark, yet it goes too: take_back clears the bit in every
  // area left.
  EXPECT_EQ(table.find("A")->files, 0b1);
  EXPECT_EQ(table.base(*table.find("B")), "");
  EXPECT_EQ(table.find("C"), nullptr);
  EXPECT_FALSE(table.base_in_use("c:\\msg\\B"));
  EXPECT_TRUE(table.base_in_use("c:\\msg\\A"));
  EXPECT_FALSE(table.highest_number());
}

}  // namespace
