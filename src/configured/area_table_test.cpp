#include "configured/area_table.h"

#include <gtest/gtest.h>

#include <string>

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
  EXPECT_EQ(area->files, 0b111);
  EXPECT_EQ(table.find("NET.MAILS"), nullptr);
  // Both bases are in use, compared without case.
  EXPECT_TRUE(table.base_in_use("C:\\MSG\\netmail"));
  EXPECT_TRUE(table.base_in_use("c:\\msg\\OTHER"));
  EXPECT_FALSE(table.base_in_use("c:\\msg\\net"));
}

TEST(AreaTable, HoldsManyAreas) {
  AreaTable table;
  for (int i = 0; i < 50000; ++i)
    table.add_configured(0, "AREA" + std::to_string(i), "p" + std::to_string(i));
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

}  // namespace
