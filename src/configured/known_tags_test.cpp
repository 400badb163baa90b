#include "configured/known_tags.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "arealist/repeated_tags.h"

namespace {

// The name is fixed, so a second call replaces the list under the path the test already holds.
std::string write_list(const std::string& text) {
  std::string path = testing::TempDir() + "talverin-known-tags.na";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return path;
}

// What `known` makes of each entry of the list, each marked as the run's
// reading marks it, by the repeats found in the list before.
std::vector<KnownTags::Seen> seen_in(const KnownTags& known, const std::string& path,
                                     RepeatedTags& repeats) {
  std::vector<KnownTags::Seen> seen;
  BoneReader bone(std::fopen(path.c_str(), "rb"));
  AreaEntry entry;
  while (bone.read_area_entry(entry)) {
    entry.repeats = repeats.repeats(entry, RepeatedTags::hash_of(entry.tag));
    seen.push_back(known.see(entry));
  }
  return seen;
}

TEST(KnownTags, TellsNewConfiguredAndRepeatedTags) {
  using Seen = KnownTags::Seen;
  const std::string path = write_list("OLD\r\nNEW\r\nnew\r\nold\r\nOTHER\r\n");
  RepeatedTags repeats;
  ASSERT_EQ(repeats.read(path, nullptr), ReadProblem::kNone);
  KnownTags known(true);
  known.table().add_configured(0, "Old", "");
  EXPECT_EQ(seen_in(known, path, repeats),
            (std::vector<Seen>{Seen::kConfigured, Seen::kNew, Seen::kRepeat, Seen::kRepeat,
                               Seen::kNew}));
  // Where a plan left the repeats out, a tag is new or configured.
  RepeatedTags again;
  ASSERT_EQ(again.read(path, nullptr), ReadProblem::kNone);
  EXPECT_EQ(seen_in(KnownTags(false), path, again),
            (std::vector<Seen>{Seen::kNew, Seen::kNew, Seen::kNew, Seen::kNew, Seen::kNew}));
  std::remove(path.c_str());
}

}  // namespace
