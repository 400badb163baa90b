#include "arealist/bone_lists.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "settings/problem.h"

namespace {

std::string write(const std::string& name, const std::string& text) {
  std::string path = testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

Settings list_settings(const std::string& path) {
  Settings settings{};
  settings.BONE = path;
  return settings;
}

std::vector<std::string> read_all(const BoneLists& lists, int& problem) {
  ListsReader reader(lists);
  std::vector<std::string> seen;
  problem = reader.open();
  AreaEntry entry;
  while (problem == kNoProblem && reader.read_area_entry(entry))
    seen.push_back(std::to_string(entry.list) + ":" + std::to_string(entry.line) + ":" +
                   std::string(entry.tag));
  if (problem == kNoProblem) problem = reader.problem();
  return seen;
}

TEST(BoneLists, NumberTheLinesOfEachListOnFromTheLast) {
  // A banner and a blank line count; the last line has no line end.
  Settings fido = list_settings(write("talverin-fido.na", "; FidoNet\r\nFIDONEWS News\r\n\r\n"));
  Settings fsx = list_settings(write("talverin-fsx.na", "% fsxNet\nFSX_GEN General\nSYSOP"));
  Settings tqw = list_settings(write("talverin-tqw.na", "TQW_ADS - Adverts\n"));
  BoneLists lists;
  for (const Settings* settings : {&fido, &fsx, &tqw}) lists.add(*settings);
  std::string failed;
  ASSERT_EQ(lists.number_lines(failed), kNoProblem);
  int problem = 0;
  EXPECT_EQ(read_all(lists, problem),
            (std::vector<std::string>{"0:2:FIDONEWS", "1:5:FSX_GEN", "1:6:SYSOP", "2:7:TQW_ADS"}));
  EXPECT_EQ(problem, kNoProblem);
  const std::pair<std::uint64_t, std::size_t> lines[] = {{1, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2},
                                                         {100, 2}};
  for (const auto& [line, list] : lines) EXPECT_EQ(lists.list_of_line(line), list) << line;

  // File echo lines of every list are counted, the first named by the
  // run's line, and told once the last list's end is reached.
  write("talverin-tqw.na", "TQW_ADS - Adverts\nArea TQW_FILES 0 ! Files\n");
  FileEchoLines file_echo_lines;
  ListsReader reader(lists, nullptr, &file_echo_lines);
  ASSERT_EQ(reader.open(), kNoProblem);
  AreaEntry entry;
  while (reader.read_area_entry(entry)) {
    EXPECT_FALSE(file_echo_lines.filled);
  }
  EXPECT_TRUE(file_echo_lines.filled);
  EXPECT_EQ(file_echo_lines.count, 1u);
  EXPECT_EQ(file_echo_lines.first_line, 8u);
  EXPECT_EQ(file_echo_lines.first_tag, "TQW_FILES");

  // A list that grew since its lines were counted would give the next
  // list's numbers: the reading fails.
  write("talverin-fsx.na", "% fsxNet\nFSX_GEN General\nSYSOP Sysops\nFSX_NEW New\n");
  read_all(lists, problem);
  EXPECT_EQ(problem, kCannotReadInput);

  // A list that cannot be counted is named.
  Settings missing = list_settings(testing::TempDir() + "talverin-no-such.na");
  BoneLists broken;
  broken.add(fido);
  broken.add(missing);
  broken.add(tqw);
  EXPECT_EQ(broken.number_lines(failed), kCannotOpenInput);
  EXPECT_EQ(failed, missing.BONE);
}

}  // namespace
