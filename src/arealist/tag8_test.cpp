#include "arealist/tag8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Tag8Case {
  std::string tag;
  std::string written_tag;
  std::string tag8;
};

void expect_names(const Tag8Case& c) {
  ShortName name;
  derive_tag8(c.tag, name);
  EXPECT_EQ(name.written_tag, c.written_tag) << c.tag;
  EXPECT_EQ(name.tag8, c.tag8) << c.tag;
}

TEST(DeriveTag8, WorkedExamples) {
  const Tag8Case cases[] = {
      {"GENERAL", "GENERAL", "GENERAL"},
      {"sysop", "sysop", "sysop"},
      {"A.B.C.D.E", "A.B.C.D.E", "ABCDE"},
      {"/comp/lang", "/comp/lang", "complang"},
      {"Q.E.I.A.O.U.X.Y", "Q.E.I.A.O.U.X.Y", "QEIAOUXY"},
      {"ABCDEFGHI", "ABCDEFGHI", "ABCDFGH"},
      {"Net.Mail.Test", "NET.MAIL.TEST", "NTMLTST"},
      {"OUIJA.BOARD", "OUIJA.BOARD", "OJBRD"},
      {"ECHO-LIST_2", "ECHO-LIST_2", "ECH-ST_2"},
      {"MUSIC.GUITAR.TALK", "MUSIC.GUITAR.TALK", "MSCGRTLK"},
      {"/comp/lang/misc", "/COMP/LANG/MISC", "CMPLGMSC"},
      {"alt.binaries.pictures.misc", "ALT.BINARIES.PICTURES.MISC", "ALTBSMSC"},
  };
  for (const Tag8Case& c : cases) expect_names(c);
}

TEST(DeriveTag8, EdgeCases) {
  const Tag8Case cases[] = {
      // Exactly eight after the separator pass: case and vowels stay.
      {"abcdefgh", "abcdefgh", "abcdefgh"},
      {"a.b.c.d.e.f.g.h", "a.b.c.d.e.f.g.h", "abcdefgh"},
      // Nine: the vowel pass runs.
      {"abcdefghi", "ABCDEFGHI", "ABCDFGH"},
      // Exactly eight after the vowel pass: not cut. Nine: four plus four.
      {"BCDFGHJKA", "BCDFGHJKA", "BCDFGHJK"},
      {"BCDFGHJKL", "BCDFGHJKL", "BCDFHJKL"},
      // Only vowels and separators after the first character.
      {"aeiouaeiou", "AEIOUAEIOU", "A"},
      {"/aeiou.aeiou", "/AEIOU.AEIOU", ""},
      {".AEIOUAEIOU", ".AEIOUAEIOU", "."},
      {":EEEEEEEEEE", ":EEEEEEEEEE", ":"},
      // A leading vowel stays, a leading "/" goes.
      {"echomail.test", "ECHOMAIL.TEST", "ECHMLTST"},
      {"/bcdfghjklm", "/BCDFGHJKLM", "BCDFJKLM"},
      // Empty and separator-only tags.
      {"", "", ""},
      {"/.:/.:/.:/.:", "/.:/.:/.:/.:", ""},
      // Y is no vowel; other bytes pass unchanged.
      {"yyyyyyyyy", "YYYYYYYYY", "YYYYYYYY"},
      {"\xe4" "bcdefghij", "\xe4" "BCDEFGHIJ", "\xe4" "BCDFGHJ"},
      {"a*b\\c", "a*b\\c", "a*b\\c"},
  };
  for (const Tag8Case& c : cases) expect_names(c);
}

TEST(DeriveTag8, NothingCarriesOverBetweenTags) {
  ShortName name;
  derive_tag8("alt.binaries.pictures.misc", name);
  derive_tag8("", name);
  EXPECT_EQ(name.written_tag, "");
  EXPECT_EQ(name.tag8, "");
}

}  // namespace
