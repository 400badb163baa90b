/*
 * Checks RepeatedTags on small lists written to the temporary directory: which lines count as
 * repeats, also when two different tags share a hash, and whether the digest tells one reading
 * from another.
 */
#include "arealist/repeated_tags.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "ascii/letter_case.h"

namespace {

// Binary mode keeps the line ends exactly as the text gives them, on every platform.
std::string write_list(const std::string& name, const std::string& text) {
  std::string path = testing::TempDir() + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return path;
}

// Two tags that differ, not only in case, and have the same short hash.
std::pair<std::string, std::string> tags_of_one_hash() {
  std::unordered_map<std::uint32_t, std::string> seen;
  // Evenly spread 32-bit hashes meet after some tens of thousands of tags, far below the range of
  // int. The letters are all upper case, so two tags here differ in more than case.
  for (int i = 0;; ++i) {
    std::string tag = "AREA" + std::to_string(i);
    auto [found, added] = seen.try_emplace(RepeatedTags::hash_of(tag), tag);
    if (!added) return {found->second, tag};
  }
}

// What each reading of the list answers, line by line.
std::vector<bool> answers(RepeatedTags& repeats, const std::string& path) {
  std::vector<bool> repeat;
  BoneReader bone(std::fopen(path.c_str(), "rb"));
  AreaEntry entry;
  while (bone.read_area_entry(entry))
    repeat.push_back(repeats.repeats(entry, RepeatedTags::hash_of(entry.tag)));
  return repeat;
}

TEST(RepeatedTags, ComparesTheTagsOfASharedHashLetterByLetter) {
  auto [first, other] = tags_of_one_hash();
  ASSERT_NE(upper_case(first), upper_case(other));
  std::string lower = first;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string path = write_list(
      "talverin-repeated-tags.na", "; a comment\r\n" + first + " One\r\nFIDO.NEWS News\r\n" +
                                       other + " Other\r\n" + lower + " One again\r\n" + other +
                                       "\r\nfido.news\r\nFIDO.NEWS2\r\n");
  RepeatedTags repeats;
  ASSERT_EQ(repeats.read(path, nullptr), ReadProblem::kNone);
  const std::vector<bool> expected{false, false, false, true, true, true, false};
  // Each reading of the list, as each stage makes one, finds the same.
  EXPECT_EQ(answers(repeats, path), expected);
  EXPECT_EQ(answers(repeats, path), expected);
  std::remove(path.c_str());
}

TEST(RepeatedTags, ReadsOnlyTheChosenAreasAndTellsAChangedList) {
  const std::string path = write_list("talverin-repeated-chosen.na", "A\r\nB.X\r\nA\r\nB.X\r\n");
  AreaChoice choice;
  choice.add("B.*");
  RepeatedTags chosen;
  ASSERT_EQ(chosen.read(path, &choice), ReadProblem::kNone);
  RepeatedTags all;
  ASSERT_EQ(all.read(path, nullptr), ReadProblem::kNone);
  EXPECT_FALSE(chosen.digest() == all.digest());

  RepeatedTags again;
  ASSERT_EQ(again.read(path, nullptr), ReadProblem::kNone);
  EXPECT_TRUE(again.digest() == all.digest());
  write_list("talverin-repeated-chosen.na", "A\r\nB.Y\r\nA\r\nB.X\r\n");
  RepeatedTags changed;
  ASSERT_EQ(changed.read(path, nullptr), ReadProblem::kNone);
  EXPECT_FALSE(changed.digest() == all.digest());

  EXPECT_EQ(RepeatedTags().read(testing::TempDir() + "talverin-no-such.na", nullptr),
            ReadProblem::kCannotOpen);
  std::remove(path.c_str());
}

}  // namespace
