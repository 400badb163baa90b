#include "formats/squish/squish_cfg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SquishCase {
  std::string tag;
  std::string sqpath;
  std::string sqstr;
  std::string line;
};

TEST(SquishEntry, LaysOutTheColumns) {
  const SquishCase cases[] = {
      {"GENERAL", "c:\\msg\\", "-0",
       "EchoArea GENERAL                c:\\msg\\GENERAL          -0\r\n"},
      // Tags of 22 and 23 characters: the path still has a space before it.
      {std::string(22, 'B'), "c:\\msg\\", "-0",
       "EchoArea BBBBBBBBBBBBBBBBBBBBBB c:\\msg\\BBBBBBBB         -0\r\n"},
      {std::string(23, 'B'), "c:\\msg\\", "-0",
       "EchoArea BBBBBBBBBBBBBBBBBBBBBBB c:\\msg\\BBBBBBBB        -0\r\n"},
      // A path reaching past column 56 gets one space before SQSTR.
      {"GENERAL", "c:\\squish\\areas\\fidonet\\", "-0",
       "EchoArea GENERAL                c:\\squish\\areas\\fidonet\\GENERAL -0\r\n"},
      {"GENERAL", "c:\\msg\\", "",
       "EchoArea GENERAL                c:\\msg\\GENERAL          \r\n"},
      // A blank bone line: empty tag and empty short name.
      {"", "c:\\msg\\", "-0",
       "EchoArea                        c:\\msg\\                 -0\r\n"},
      // A tag that needs the vowel pass is written in upper case.
      {"alt.binaries.pictures.misc", "c:\\msg\\", "-0",
       "EchoArea ALT.BINARIES.PICTURES.MISC c:\\msg\\ALTBSMSC     -0\r\n"},
      // No SQPATH: the path is the bare short name.
      {"GENERAL", "", "-0",
       "EchoArea GENERAL                GENERAL                 -0\r\n"},
  };
  for (const SquishCase& c : cases) {
    Settings settings;
    init(settings);
    settings.SQPATH = c.sqpath;
    settings.SQSTR = c.sqstr;
    ShortName name;
    derive_tag8(c.tag, name);
    TextBuffer text;
    squish_entry(settings, name.written_tag, settings.SQPATH + std::string(name.tag8), text);
    EXPECT_EQ(text.view(), c.line) << c.tag;
  }
}

TEST(SquishEntry, CutsNothingFromLongValues) {
  Settings settings;
  init(settings);
  settings.SQPATH = std::string(199, 'p') + "\\";
  settings.SQSTR = std::string(99, 's');
  ShortName name;
  derive_tag8("GENERAL", name);
  TextBuffer text;
  text += "kept";
  squish_entry(settings, name.written_tag, settings.SQPATH + std::string(name.tag8), text);
  EXPECT_EQ(text.view(), "keptEchoArea GENERAL                " + settings.SQPATH +
                      "GENERAL " + settings.SQSTR + "\r\n");
}

}  // namespace
