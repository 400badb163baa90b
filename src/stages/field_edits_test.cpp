/*
 * Checks copy_with_edits on temporary files, and line_after on an edit alone. Each copy goes from
 * a file with the old bytes to an empty one, and edit() works out an edit's place from the start
 * of its line and the field's text.
 */
#include "stages/field_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The copy begins where the file stands, so it has to be rewound after the writing.
std::FILE* file_of(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

// C asks for a repositioning between writing and reading one stream, which the rewind also
// provides.
std::string contents(std::FILE* file) {
  std::rewind(file);
  std::string bytes;
  for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
  return bytes;
}

// An edit of the field `old` of the line that starts at `line_at`.
FieldEdit edit(std::uint64_t line_at, const std::string& line, const std::string& old,
               const std::string& bytes) {
  // The first match counts: "one" in the first line is found at 3. An empty `old` is found at 0.
  std::size_t in_line = line.find(old);
  return {line_at + in_line, line, in_line, old.size(), bytes};
}

TEST(FieldEdits, EachFieldTakesItsNewBytesAndEveryOtherByteStays) {
  const std::string old = "A \"one\" x\r\nB \"two\"\r\n; end";
  const struct {
    const char* name;
    std::vector<FieldEdit> edits;
    bool copied;
    bool changed;
    std::string result;
  } cases[] = {
      {"none", {}, true, false, old},
      {"longer and shorter",
       {edit(0, "A \"one\" x", "one", "the first"), edit(11, "B \"two\"", "two", "2")},
       true, false, "A \"the first\" x\r\nB \"2\"\r\n; end"},
      {"an empty field", {edit(0, "A \"one\" x", "", "")}, true, false, old},
      {"the file holds other bytes there", {edit(11, "B \"tw0\"", "tw0", "2")}, false, true, ""},
      {"the file is shorter", {edit(30, "C \"three\"", "three", "3")}, false, true, ""},
  };
  for (const auto& c : cases) {
    std::FILE* from = file_of(old);
    std::FILE* to = std::tmpfile();
    // Starts as the opposite of the expected value, so a call that never sets it fails the check.
    bool changed = !c.changed;
    EXPECT_EQ(copy_with_edits(from, to, c.edits, old.size(), changed), c.copied) << c.name;
    EXPECT_EQ(changed, c.changed) << c.name;
    // A failed copy may leave part of the text behind, so only a whole one is compared.
    if (c.copied) {
      EXPECT_EQ(contents(to), c.result) << c.name;
    }
    std::fclose(from);
    std::fclose(to);
  }
}

TEST(FieldEdits, TheCopyStopsWhereItIsToldAndCopiesNoFurther) {
  // A file's text ends at its Ctrl-Z: the copy takes what lies before it.
  const std::string old = "A \"one\"\r\n\x1a junk";
  std::FILE* from = file_of(old);
  std::FILE* to = std::tmpfile();
  bool changed = false;
  // The 9 counts bytes of the old file, 7 of text and 2 of line end; the result is 2 shorter.
  EXPECT_TRUE(copy_with_edits(from, to, {edit(0, "A \"one\"", "one", "1")}, 9, changed));
  EXPECT_EQ(contents(to), "A \"1\"\r\n");
  std::fclose(from);
  std::fclose(to);
}

TEST(FieldEdits, TheLineAfterAnEdit) {
  EXPECT_EQ(edit(0, "  Desc Old ; x", "Old", "New text").line_after(), "  Desc New text ; x");
}

}  // namespace
