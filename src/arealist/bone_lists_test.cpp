#include "arealist/bone_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "arealist/list_summary.h"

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

std::vector<std::string> read_all(const BoneLists& lists, ReadProblem& problem) {
  ListsReader reader(lists);
  std::vector<std::string> seen;
  problem = reader.open();
  AreaEntry entry;
  while (problem == ReadProblem::kNone && reader.read_area_entry(entry))
    seen.push_back(std::to_string(entry.list) + ":" + std::to_string(entry.line) + ":" +
                   std::string(entry.tag));
  if (problem == ReadProblem::kNone) problem = reader.problem();
  return seen;
}

// The areas the first reading of the lists gives, as "list:line:tag".
std::vector<std::string> summarized(BoneLists& lists, ListSummary& summary) {
  std::vector<std::string> seen;
  EachListedArea each = [&](const AreaEntry& entry, bool) {
    seen.push_back(std::to_string(entry.list) + ":" + std::to_string(entry.line) + ":" +
                   std::string(entry.tag));
  };
  summarize_lists(lists, AreaChoice(), false, &each, summary);
  return seen;
}

TEST(BoneLists, NumberTheLinesOfEachListOnFromTheLast) {
  // A banner and a blank line count; the last line has no line end.
  Settings fido = list_settings(write("talverin-fido.na", "; FidoNet\r\nFIDONEWS News\r\n\r\n"));
  Settings fsx = list_settings(write("talverin-fsx.na", "% fsxNet\nFSX_GEN General\nSYSOP"));
  Settings tqw = list_settings(write("talverin-tqw.na",
                                     "TQW_ADS - Adverts\nArea TQW_FILES 0 ! Files\n"));
  BoneLists lists;
  for (const Settings* settings : {&fido, &fsx, &tqw}) lists.add(*settings);
  ListSummary summary;
  const std::vector<std::string> areas{"0:2:FIDONEWS", "1:5:FSX_GEN", "1:6:SYSOP",
                                       "2:7:TQW_ADS"};
  EXPECT_EQ(summarized(lists, summary), areas);
  ASSERT_EQ(summary.problem, ReadProblem::kNone);
  // Every later reading reads the same lists with the same numbers.
  ReadProblem problem = ReadProblem::kNone;
  EXPECT_EQ(read_all(lists, problem), areas);
  EXPECT_EQ(problem, ReadProblem::kNone);
  const std::pair<std::uint64_t, std::size_t> lines[] = {{1, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2},
                                                         {100, 2}};
  for (const auto& [line, list] : lines) EXPECT_EQ(lists.list_of_line(line), list) << line;

  // File echo lines of every list are counted, the first named by the
  // run's line.
  EXPECT_EQ(summary.file_echo_lines.count, 1u);
  EXPECT_EQ(summary.file_echo_lines.first_line, 8u);
  EXPECT_EQ(summary.file_echo_lines.first_tag, "TQW_FILES");
  EXPECT_FALSE(summary.file_echo_list);

  // A list that grew in place since its lines were counted would give the
  // next list's numbers: the reading fails.
  write("talverin-fsx.na", "% fsxNet\nFSX_GEN General\nSYSOP Sysops\nFSX_NEW New\n");
  read_all(lists, problem);
  EXPECT_EQ(problem, ReadProblem::kCannotRead);

  // A list that cannot be read is named; one of file echo lines alone is
  // told.
  Settings missing = list_settings(testing::TempDir() + "talverin-no-such.na");
  Settings files = list_settings(write("talverin-files.na", "Area FSX_NODE 0 ! Nodelist\n"));
  BoneLists broken;
  broken.add(fido);
  broken.add(files);
  broken.add(missing);
  ListSummary failed;
  summarized(broken, failed);
  EXPECT_EQ(failed.problem, ReadProblem::kCannotOpen);
  EXPECT_EQ(failed.failed, missing.BONE);
  EXPECT_EQ(failed.file_echo_list, 1u);
}

TEST(BoneLists, APipeIsReadOnceAndEveryReadingReadsItsCopy) {
  if (!std::filesystem::exists("/dev/stdin")) GTEST_SKIP() << "no /dev/stdin";
  // A list that gives each byte once: a pipe of this process.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string text = "FIDONEWS News\nSYSOP Sysops\n";
  ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(ends[1]);
  Settings piped = list_settings("/dev/fd/" + std::to_string(ends[0]));
  BoneLists lists;
  lists.add(piped);
  ListSummary summary;
  EXPECT_EQ(summarized(lists, summary), (std::vector<std::string>{"0:1:FIDONEWS", "0:2:SYSOP"}));
  ReadProblem problem = ReadProblem::kNone;
  EXPECT_EQ(read_all(lists, problem), (std::vector<std::string>{"0:1:FIDONEWS", "0:2:SYSOP"}));
  EXPECT_EQ(problem, ReadProblem::kNone);
  close(ends[0]);
}

TEST(LinePlaces, ReadTheTagOfAnyLineBack) {
  std::string text;
  for (int i = 1; i <= 5000; ++i) text += "AREA" + std::to_string(i) + " Area\r\n";
  Settings first = list_settings(write("talverin-places-1.na", text));
  Settings second = list_settings(write("talverin-places-2.na", "; banner\r\nLAST Last\r\n"));
  BoneLists lists;
  lists.add(first);
  lists.add(second);
  // The places of every area a reading gives, as the warnings keep them.
  ListSummary summary;
  LinePlaces places;
  EachListedArea each = [&](const AreaEntry& entry, bool) { places.add(entry); };
  summarize_lists(lists, AreaChoice(), false, &each, summary);
  for (std::uint64_t line : {1, 1024, 1025, 3000, 5000})
    EXPECT_EQ(places.tag_of(lists, line), "AREA" + std::to_string(line)) << line;
  EXPECT_EQ(places.tag_of(lists, 5002), "LAST");
  EXPECT_EQ(places.tag_of(lists, 5001), "");
}

}  // namespace
