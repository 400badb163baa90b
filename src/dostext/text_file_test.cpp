#include "dostext/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/host_files.h"

namespace {

using namespace std::string_literals;

// An open file that holds `bytes`, read from its start.
std::FILE* file_of(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

std::vector<std::string> read_lines(const std::string& bytes) {
  TextReader reader(file_of(bytes));
  std::vector<std::string> lines;
  std::string line;
  while (reader.read_line(line)) lines.push_back(line);
  EXPECT_FALSE(reader.failed());
  return lines;
}

struct ReadCase {
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(TextReader, AppliesTheDosTextRules) {
  const ReadCase cases[] = {
      {"", {}},
      {"A", {"A"}},
      {"A\n", {"A"}},
      {"\n\n", {"", ""}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB\n", {"AB"}},                // a lone CR is dropped
      {"A\r\r\nB", {"A\r", "B"}},        // the second of two CRs stays
      {"\r", {}},                        // nothing but a dropped CR
      {"\r\r", {"\r"}},
      {"A\nB\x1A C\nD", {"A", "B"}},     // nothing after Ctrl-Z is read
      {"A\n\x1A", {"A"}},
      {"\x1A" "A\n", {}},
      {"A\r\x1A" "B", {"A"}},
      {"A\0B\nC"s, {"A", "C"}},          // NUL ends the line's text
      {"\0"s, {""}},
      {"A\0\r\nB"s, {"A", "B"}},
      {"A\0\x1A" "B\n"s, {"A"}},         // Ctrl-Z after a NUL still ends it
  };
  for (const ReadCase& c : cases) EXPECT_EQ(read_lines(c.bytes), c.lines);
}

// Where each line lies in the bytes, as the reader tells it (npos: it does
// not), checked to hold the line's text there.
std::vector<std::size_t> places_of_lines(const std::string& bytes) {
  TextReader reader(file_of(bytes));
  std::vector<std::size_t> places;
  std::string_view line;
  while (reader.next_line(line)) {
    if (reader.line_at() == kNowhere) {
      places.push_back(std::string::npos);
      continue;
    }
    auto at = static_cast<std::size_t>(reader.line_at());
    EXPECT_EQ(bytes.substr(at, line.size()), line) << bytes;
    places.push_back(at);
  }
  return places;
}

TEST(TextReader, TellsWhereTheFileHoldsALineByteForByte) {
  constexpr std::size_t kNot = std::string::npos;
  const std::pair<std::string, std::vector<std::size_t>> cases[] = {
      {"A\r\nBC\r\nD", {0, 3, 7}},
      {"\xEF\xBB\xBF" "A\nB\n", {3, 5}},  // after a byte order mark
      {"A\rB\nC\n", {kNot, 4}},       // a CR dropped inside the line
      {"A\r\r\nB", {kNot, 4}},        // the second of two CRs stays
      {"A\0B\nC\r\x1A"s, {0, 4}},     // the text ends at NUL and at Ctrl-Z
  };
  for (const auto& [bytes, places] : cases) EXPECT_EQ(places_of_lines(bytes), places) << bytes;
  // Lines across the pieces the reader reads.
  std::string many;
  for (int i = 0; i < 40000; ++i) many += "LINE" + std::to_string(i) + "\r\n";
  for (std::size_t place : places_of_lines(many)) EXPECT_NE(place, kNot);
}

TEST(TextReader, ReadsLinesLongerThanItsBufferWhole) {
  std::string long_line(200000, 'x');
  EXPECT_EQ(read_lines(long_line + "\r\nB"),
            (std::vector<std::string>{long_line, "B"}));
  // A CR LF split across two reads of the file.
  std::string edge(65535, 'y');
  EXPECT_EQ(read_lines(edge + "\r\nB\r\n"),
            (std::vector<std::string>{edge, "B"}));
}

// The same lines through next_line, which shows them in place where it can.
std::vector<std::string> next_lines(const std::string& bytes) {
  TextReader reader(file_of(bytes));
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next_line(line)) lines.emplace_back(line);
  EXPECT_FALSE(reader.failed());
  return lines;
}

TEST(TextReader, SplitsNothingAtTheEdgesOfThePiecesItReads) {
  // The first piece read is 4 KiB, those after it 256 KiB: a CR LF, a
  // lone CR or a Ctrl-Z on either side of each edge.
  for (std::size_t edge : {std::size_t{4096}, std::size_t{4096 + 262144}}) {
    for (std::size_t before : {edge - 2, edge - 1, edge, edge + 1}) {
      std::string text(before, 'x');
      const ReadCase cases[] = {
          {text + "\r\nB\r\n", {text, "B"}},
          {text + "\rB\n", {text + "B"}},
          {text + "\n\x1A" "C\n", {text}},
      };
      for (const ReadCase& c : cases) {
        EXPECT_EQ(read_lines(c.bytes), c.lines) << before;
        EXPECT_EQ(next_lines(c.bytes), c.lines) << before;
      }
    }
  }
}

class TextWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("talverin-writer-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove(path_);
  }
  void TearDown() override { std::filesystem::remove(path_); }

  void put(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  std::string contents() {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool append(const std::string& text) {
    std::FILE* file = open_for_appending(path_.string());
    TextWriter writer(file, find_text_end(file));
    if (!text.empty()) writer.write(text);
    bool written = writer.finish();
    return std::fclose(file) == 0 && written;
  }

  std::filesystem::path path_;
};

TEST_F(TextWriterTest, CreatesAMissingFile) {
  EXPECT_TRUE(append("new\r\n"));
  EXPECT_EQ(contents(), "new\r\n");
}

TEST_F(TextWriterTest, AppendsAfterTheLastByte) {
  put("old\r\n");
  EXPECT_TRUE(append("new\r\n"));
  EXPECT_EQ(contents(), "old\r\nnew\r\n");
}

// A file whose lines all end in LF gets LF lines; any CR in it, or no line
// end at all, keeps the DOS line end.
TEST_F(TextWriterTest, EndsTheNewLinesAsAFileOfLfLinesDoes) {
  const std::string many_lf = std::string(200000, 'x') + "\n";
  const std::pair<std::string, std::string> cases[] = {
      {"old\n", "old\nnew\nnext\n"},
      {"one\ntwo", "one\ntwo\nnew\nnext\n"},
      {"old\r\nmore\n", "old\r\nmore\nnew\r\nnext\r\n"},
      {"old\nmore\r\n", "old\nmore\r\nnew\r\nnext\r\n"},
      {"old", "old\r\nnew\r\nnext\r\n"},
      {"", "new\r\nnext\r\n"},
      {"old\n\x1a\r\n", "old\n\x1a\r\nnew\nnext\n"},
      {many_lf, many_lf + "new\nnext\n"},
      {many_lf + "\r", many_lf + "\r\r\nnew\r\nnext\r\n"},
  };
  for (const auto& [old, written] : cases) {
    put(old);
    // A lone CR in the text stays; only the line ends change.
    EXPECT_TRUE(append("new\r\nnext\r\n"));
    EXPECT_EQ(contents(), written) << old.substr(0, 20);
  }
}

TEST_F(TextWriterTest, EndsAnUnendedLastLineBeforeNewText) {
  put("old");
  EXPECT_TRUE(append("new\r\n"));
  EXPECT_EQ(contents(), "old\r\nnew\r\n");
}

TEST_F(TextWriterTest, LeavesTheFileUntouchedWhenNothingIsWritten) {
  put("old");
  EXPECT_TRUE(append(""));
  EXPECT_EQ(contents(), "old");
}

TEST_F(TextWriterTest, WritesLargeTextWhole) {
  std::string big;
  for (int i = 0; i < 100000; ++i) {
    big += "line " + std::to_string(i);
    big += "\r\n";
  }
  EXPECT_TRUE(append(big));
  EXPECT_EQ(contents(), big);
}

TEST(TextWriter, ReportsAWriteFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::FILE* full = open_for_appending("/dev/full");
  TextWriter writer(full, TextEnd{});
  writer.write("text\r\n");
  EXPECT_FALSE(writer.finish());
  std::fclose(full);
}

}  // namespace

namespace {

TEST(TextEnd, IsAtTheFirstCtrlZOrTheEnd) {
  const struct {
    std::string bytes;
    std::uint64_t at;
    bool open;
    bool lf;
  } cases[] = {
      {"", 0, false, false},
      {"a\r\n", 3, false, false},
      {"a", 1, true, false},
      {"a\r\n\x1A tail\r\n", 3, false, false},
      {"a\x1A\x1A", 1, true, false},
      {"\x1A", 0, false, false},
      {"a\nb\n", 4, false, true},
      // What follows the Ctrl-Z is no text: its CR does not count.
      {"a\n\x1A\r\n", 2, false, true},
      {std::string(70000, 'x') + "\n\x1A", 70001, false, true},
  };
  for (const auto& c : cases) {
    std::FILE* file = std::tmpfile();
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
    std::fflush(file);
    std::rewind(file);
    TextEnd end = find_text_end(file);
    EXPECT_EQ(end.at, c.at) << c.bytes.substr(0, 12);
    EXPECT_EQ(end.last_line_open, c.open) << c.bytes.substr(0, 12);
    EXPECT_EQ(end.lf_line_ends, c.lf) << c.bytes.substr(0, 12);
    // It leaves where the stream stands.
    EXPECT_EQ(std::ftell(file), 0) << c.bytes.substr(0, 12);
    std::fclose(file);
  }
}

}  // namespace
