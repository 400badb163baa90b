/*
 * Checks the wildcard matcher against a table of patterns and tags, then the choice built on it,
 * first without patterns and then with two.
 */
#include "arealist/area_choice.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
  const char* pattern;
  const char* tag;
  bool matches;
};

TEST(AreaChoice, MatchesTagsWithWildcardsWithoutCase) {
  const MatchCase cases[] = {
      {"FIDOSOFT.HUSKY", "FIDOSOFT.HUSKY", true},
      {"fidosoft.husky", "FidoSoft.Husky", true},
      {"FIDOSOFT.HUSKY", "FIDOSOFT.HUSKY2", false},
      {"FIDO.*", "FIDO.SYSOP", true},
      {"FIDO.*", "FIDO.", true},
      {"FIDO.*", "FIDONEWS", false},
      {"*.SYSOP", "R50.SYSOP", true},
      {"*", "ANY", true},
      {"R5?.SYSOP", "R50.SYSOP", true},
      {"R5?.SYSOP", "R5.SYSOP", false},
      {"R??", "R50", true},
      {"*A*B*", "xxAyyBzz", true},
      {"*A*B", "xxAyyBzzB", true},
      {"*A*B", "xxAyyBzz", false},
      // Any other character stands for itself, "." and "[" too.
      {"A.B", "AxB", false},
      {"[X]", "[x]", true},
      {"", "", true},
      {"", "A", false},
  };
  // The pattern and tag are printed on failure, since the cases share one line of code and could
  // not be told apart otherwise.
  for (const MatchCase& c : cases)
    EXPECT_EQ(tag_matches(c.pattern, c.tag), c.matches) << c.pattern << " " << c.tag;
}

TEST(AreaChoice, ChoosesEveryAreaWithoutPatternsAndAnyPatternsAreasWithThem) {
  AreaChoice choice;
  // Asked before the first add, because a single pattern ends the state in which every tag is
  // chosen.
  EXPECT_TRUE(choice.chooses("ANYTHING"));
  choice.add("FIDO.*");
  choice.add("R50.SYSOP");
  EXPECT_TRUE(choice.chooses("fido.test"));
  // The second pattern must be reached after the first one fails, so one mismatch does not settle
  // the answer.
  EXPECT_TRUE(choice.chooses("R50.SYSOP"));
  EXPECT_FALSE(choice.chooses("R50.CHAT"));
}

}  // namespace
