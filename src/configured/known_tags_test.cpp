/*
 * Runs KnownTags over a small list on disk, read once by RepeatedTags to find the repeats and
 * again entry by entry through see(). The list is then replaced, to show that same_list() notices.
 */
#include "configured/known_tags.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "settings/problem.h"

namespace {

// The name is fixed, so a second call replaces the list under the path the test already holds.
std::string write_list(const std::string& text) {
  std::string path = testing::TempDir() + "talverin-known-tags.na";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return path;
}

std::vector<KnownTags::Seen> seen_in(KnownTags& known, const std::string& path) {
  std::vector<KnownTags::Seen> seen;
  BoneReader bone(std::fopen(path.c_str(), "rb"));
  AreaEntry entry;
  while (bone.read_area_entry(entry)) seen.push_back(known.see(entry));
  return seen;
}

TEST(KnownTags, TellsNewConfiguredAndRepeatedTagsAndAChangedList) {
  using Seen = KnownTags::Seen;
  const std::string path = write_list("OLD\r\nNEW\r\nnew\r\nold\r\nOTHER\r\n");
  RepeatedTags repeats;
  ASSERT_EQ(repeats.read(path, nullptr), kNoProblem);
  KnownTags known(&repeats);
  known.table().add_configured(0, "Old", "");
  // The last "old" is both configured and a repeat; see() asks for repeats first, so kRepeat wins.
  EXPECT_EQ(seen_in(known, path),
            (std::vector<Seen>{Seen::kConfigured, Seen::kNew, Seen::kRepeat, Seen::kRepeat,
                               Seen::kNew}));
  EXPECT_TRUE(known.same_list());

  // A list that changed after the repeats were found: "other" repeats
  // "OTHER" unseen, and the reading says so.
  write_list("OLD\r\nNEW\r\nOTHER\r\nold\r\nother\r\n");
  // A new object, since the digest runs on over every entry seen and has to start empty for a
  // second reading.
  KnownTags changed(&repeats);
  seen_in(changed, path);
  EXPECT_FALSE(changed.same_list());
  std::remove(path.c_str());
}

}  // namespace
