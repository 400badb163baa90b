/*
 * Checks sqafix_entry() against whole expected lines, line end included, with tags, groups, flags
 * and descriptions that stress the padding and the quoting.
 */
#include "formats/sqafix/sqafix_cfg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SqafixCase {
  AreaEntry entry;
  std::string group;
  std::string flags;
  std::string line;
};

TEST(SqafixEntry, LaysOutTheColumns) {
  // A tag of 22 characters ends at 9 + 22 = 31, so one space brings the group to column 32; one of
  // 23 ends at 32 and still gets a space, which puts the group at 33 while the quote stays at 40.
  const SqafixCase cases[] = {
      {{"GENERAL", "General chat"}, "A", "-p",
       "EchoArea GENERAL                A       \"General chat\"  -p\r\n"},
      {{"GENERAL", "General chat"}, "A", "",
       "EchoArea GENERAL                A       \"General chat\"\r\n"},
      {{"GENERAL", ""}, "A", "",
       "EchoArea GENERAL                A       \"\"\r\n"},
      // Long tags keep their case; fields never run together.
      {{"alt.binaries.pictures.misc", "Pictures"}, "A", "",
       "EchoArea alt.binaries.pictures.misc A   \"Pictures\"\r\n"},
      {{"xxxxxxxxxxxxxxxxxxxxxxx", "d"}, "B", "",
       "EchoArea xxxxxxxxxxxxxxxxxxxxxxx B      \"d\"\r\n"},
      {{"xxxxxxxxxxxxxxxxxxxxxx", "d"}, "B", "",
       "EchoArea xxxxxxxxxxxxxxxxxxxxxx B       \"d\"\r\n"},
      {{"GENERAL", ""}, "", "",
       "EchoArea GENERAL                        \"\"\r\n"},
      {{"GENERAL", "d"}, "LONGGROUPNAME", "+r",
       "EchoArea GENERAL                LONGGROUPNAME \"d\"  +r\r\n"},
      // An inner double quote would end the field for SqaFix.
      {{"GENERAL", "Say \"hi\" 'there'"}, "A", "",
       "EchoArea GENERAL                A       \"Say 'hi' 'there'\"\r\n"},
  };
  for (const SqafixCase& c : cases) {
    Settings settings;
    init(settings);
    settings.GROUP = c.group;
    settings.FLAGS = c.flags;
    // A fresh buffer for each case lets the whole text be compared with one line.
    TextBuffer text;
    sqafix_entry(settings, c.entry, text);
    EXPECT_EQ(text.view(), c.line) << c.entry.tag;
  }
}

}  // namespace
