/*
 * Checks both name tests with accepted names and near misses, printing the name that fails.
 */
#include "arealist/dos_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DosNames, DeviceNamesInAnyCase) {
  for (const char* name : {"CON", "con", "PRN", "Aux", "NUL", "COM1", "com9", "LPT1",
                           "lpt9", "CLOCK$", "clock$"})
    EXPECT_TRUE(is_dos_device_name(name)) << name;
  for (const char* name : {"", "CO", "CONS", "COM", "COM0", "COMA", "LPT10", "NULL",
                           "CLOCK", "GENERAL"})
    EXPECT_FALSE(is_dos_device_name(name)) << name;
}

TEST(DosNames, FileNames) {
  // The literal is split after \xe4 because B and C are hex digits and would be read as part of
  // the escape.
  for (const char* name : {"GENERAL", "sysop", "ECH-ST_2", "A", "\xe4" "BC", "12345678",
                           "BBS$", "A~1", "(X)", "#!@"})
    EXPECT_TRUE(is_dos_file_name(name)) << name;
  // These are std::string so that the last can hold a zero byte: given as a plain literal it would
  // end after "A" and pass as a good name.
  const std::string bad[] = {"",      "CON",  "lpt1", "A B",  "A\tB", "A\x01" "B",
                             "A\"B",  "A*B",  "A+B",  "A,B",  "A/B",  "A:B",
                             "A;B",   "A<B",  "A=B",  "A>B",  "A?B",  "A[B",
                             "A\\B",  "A]B",  "A|B",  ".BCDJKLM", std::string("A\0B", 3)};
  for (const std::string& name : bad) EXPECT_FALSE(is_dos_file_name(name)) << name;
}

}  // namespace
