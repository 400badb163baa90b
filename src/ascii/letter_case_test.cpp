/*
 * Checks upper-casing over all 256 byte values, one byte and eight bytes at a time, and that
 * comparison and hash ignore the case of letters only.
 */
#include "ascii/letter_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LetterCase, OnlyAToZHaveACase) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  std::string upper = upper_case(all);
  for (int byte = 0; byte < 256; ++byte) {
    char expected = static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 32 : byte);
    EXPECT_EQ(upper[byte], expected) << byte;
  }
  // Eight at a time gives the same.
  for (std::size_t at = 0; at < 256; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, all.data() + at, 8);
    std::uint64_t upper_word = upper_case_word(word);
    EXPECT_EQ(std::memcmp(&upper_word, upper.data() + at, 8), 0) << at;
  }
  EXPECT_TRUE(same_letters("Net.Mail", "NET.MAIL"));
  // These bytes differ only in bit 5, as the two cases of a letter do, but lie above 0x7F and so
  // stay distinct.
  EXPECT_FALSE(same_letters("\xe4", "\xc4"));
}

TEST(LetterCase, HashesTextsWithoutCase) {
  EXPECT_EQ(upper_case_hash("alt.binaries.pictures.misc"),
            upper_case_hash("ALT.Binaries.PICTURES.misc"));
  EXPECT_NE(upper_case_hash("GENERAL"), upper_case_hash("GENERAL2"));
  EXPECT_NE(upper_case_hash("A"), upper_case_hash("B"));
  // No word is mixed in here, so the hash is 0 until the last step makes it 1.
  EXPECT_NE(upper_case_hash(""), 0u);
  EXPECT_NE(upper_case_hash("ABCDEFGH"), upper_case_hash("ABCDEFGH "));
}

}  // namespace
