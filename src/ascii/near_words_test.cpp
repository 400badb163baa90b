#include "ascii/near_words.h"

#include <gtest/gtest.h>

namespace {

TEST(NearWords, OneSlipOfTheKeysApart) {
  struct Case {
    const char* a;
    const char* b;
    bool near;
  };
  const Case cases[] = {
      {"SQFCG", "SQCFG", true},        // two swapped
      {"GROPU", "GROUP", true},        // the last two swapped
      {"POLTICS", "POLITICS", true},   // one left out
      {"POLLITICS", "POLITICS", true}, // one added
      {"SQCFGS", "SQCFG", true},       // one added at the end
      {"sqcfg", "SQCFG", true},        // case alone
      {"SQXFG", "SQCFG", true},        // one changed
      {"FSQCG", "SQCFG", false},       // a letter moved two places
      {"SQCGF", "SQCFG", true},
      {"SQFGC", "SQCFG", false},       // two slips
      {"SQACFG", "SQCFG", true},
      {"MSGCTL", "SQCFG", false},
      {"", "A", true},
      {"", "AB", false},
      {"\xe4X", "\xc4Y", false},       // no case past ASCII
  };
  for (const Case& c : cases) {
    EXPECT_EQ(one_slip_apart(c.a, c.b), c.near) << c.a << " " << c.b;
    EXPECT_EQ(one_slip_apart(c.b, c.a), c.near) << c.b << " " << c.a;
  }
  // File names that differ in one letter are as often two names meant.
  EXPECT_FALSE(one_slip_apart("net1.cfg", "net2.cfg", false));
  EXPECT_FALSE(one_slip_apart("s.cfg", "t.cfg", false));
  EXPECT_TRUE(one_slip_apart("squsih.cfg", "squish.cfg", false));
  EXPECT_TRUE(one_slip_apart("sqish.cfg", "squish.cfg", false));
  EXPECT_TRUE(one_slip_apart("squish.cfg", "Squish.cfg", false));
}

}  // namespace
