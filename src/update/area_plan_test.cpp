#include "update/area_plan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FreeBaseName, CutsTheShortNameToMakeRoomForTheNumber) {
  AreaTable table;
  table.add_base_in_use("c:\\msg\\GNRL99~1");
  std::uint64_t number = 0;
  EXPECT_EQ(free_base_name("c:\\msg\\", "GNRL9999", table, number), "GNRL99~2");
  EXPECT_EQ(number, 3u);
  // Numbers of two digits leave five characters of the name.
  number = 10;
  EXPECT_EQ(free_base_name("c:\\msg\\", "GNRL9999", table, number), "GNRL9~10");
  // Short names stay whole; an empty one becomes the number alone.
  number = 0;
  EXPECT_EQ(free_base_name("c:\\msg\\", "CON", table, number), "CON~1");
  number = 0;
  EXPECT_EQ(free_base_name("", "", table, number), "~1");
  // Taken names are compared without case.
  table.add_base_in_use("c:\\MSG\\abc~1");
  number = 0;
  EXPECT_EQ(free_base_name("c:\\msg\\", "ABC", table, number), "ABC~2");
}

}  // namespace
