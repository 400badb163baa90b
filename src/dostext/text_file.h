// DOS text files, read and written the same way on every host.
//
// Reading: every CR byte is dropped and the byte after it is taken as it is
// (so CR LF reads as LF, and of two CRs in a row the second stays); a line
// ends at its LF; a NUL ends the text of its line; nothing from the first
// Ctrl-Z on is read. Writing: every line ends in CR LF, but for a file whose
// text holds a line end and no CR at all, whose new lines end in LF as its
// own do; nothing else is translated and no Ctrl-Z is added.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "dostext/text_buffer.h"
#include "host/background_writes.h"

// No place in a file: a text whose bytes do not lie in it as they are.
constexpr std::uint64_t kNowhere = ~std::uint64_t{0};

// What kind of text a file holds, from its first bytes. 8-bit text may
// begin with a UTF-8 byte order mark, which is not read.
enum class TextEncoding { kEightBit, kUtf16, kUtf32 };

// Why a text file the run reads (a settings file, a list) gives it no
// text: it cannot be opened, a read failed, or it holds wide text.
// kRefused: the file was read, and is not what it must be; the reader
// that refused it says why.
enum class ReadProblem { kNone, kCannotOpen, kCannotRead, kUtf16, kUtf32, kRefused };

// The problem of a file of this kind of text, if any.
inline ReadProblem problem_of(TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf16) return ReadProblem::kUtf16;
  if (encoding == TextEncoding::kUtf32) return ReadProblem::kUtf32;
  return ReadProblem::kNone;
}

// Reads the lines of a DOS text file, whole however long they are.
class TextReader {
 public:
  // Reads an open file from where it stands, and closes it when done
  // unless `closes` is false.
  explicit TextReader(std::FILE* file, bool closes = true);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Reads the next line into `line`, without its line end. Returns false
  // when no line is left: at the end of the file, at a Ctrl-Z, or after a
  // read error.
  bool read_line(std::string& line);

  // The same, but `line` shows the text in place where it can, without a
  // copy; it stays valid until the next call.
  bool next_line(std::string_view& line);

  // True when reading stopped at a read error rather than at the end.
  bool failed() const { return failed_; }

  // Where in the file the line read last begins, when the file holds its
  // text byte for byte there; kNowhere when reading took a byte out of the
  // middle of it.
  std::uint64_t line_at() const { return line_at_; }

  // The kind of text of the file: a UTF-16 or UTF-32 byte order mark, or a
  // first line with a NUL beside every byte, is no 8-bit text and reads as
  // nonsense. Reads the first piece of the file when no line was read yet.
  TextEncoding encoding();

  // True when the file began with a UTF-8 byte order mark, which was not
  // read; known once the first piece is read.
  bool skipped_byte_order_mark() const { return skipped_bom_; }

  std::FILE* file() const { return file_; }

 private:
  bool fill();
  void look_at_start();

  std::FILE* file_;
  bool closes_;
  // Not filled in advance: a reader of a short file touches only the
  // memory its bytes take.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;  // of buffer_
  std::string line_;  // a line that next_line could not show in place
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t buffer_at_ = 0;  // where in the file buffer_ begins
  std::uint64_t line_at_ = kNowhere;
  bool ended_ = false;
  bool failed_ = false;
  bool started_ = false;  // the first piece was read
  bool skipped_bom_ = false;
  TextEncoding encoding_ = TextEncoding::kEightBit;
};

// Where the text of an existing file ends, as every reader of it reads it:
// at its first Ctrl-Z, or at its end. Whatever follows a Ctrl-Z is no text
// to the readers, so what is added goes before it.
struct TextEnd {
  std::uint64_t at = 0;         // the Ctrl-Z's place, or the file's size
  bool last_line_open = false;  // the text's last line has no line end
  bool lf_line_ends = false;    // it holds a line end and no CR at all
};

// Reads the open file from its start to where its text ends, leaving its
// stream position as it was.
TextEnd find_text_end(std::FILE* file);

// Gathers text and writes it to a file in large pieces, and tells at the
// end whether all of it got there.
class TextWriter {
 public:
  // Writes to `out`, which stays open, the text that follows the text of a
  // file that ends as `existing` says (none: an empty one). The text's CR LF
  // line ends are written as LF when that text holds a line end and no CR
  // at all, as a file kept by a Unix editor does; every other file keeps to
  // CR LF.
  TextWriter(std::FILE* out, const TextEnd& existing);
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // The text not yet written out, for new text to be appended to; line
  // ends come from end_line(). Before the first text, when the existing
  // text's last line has no line end, one is put here, so that the new
  // lines do not run into that line.
  TextBuffer& pending();

  // Writes the pending text out once enough of it has gathered.
  void write_when_full();

  // Appends the bytes as they are to the pending text.
  void write(std::string_view text);

  // True once any text was asked for.
  bool started() const { return started_; }

  // Writes all pending text out and flushes the file. False when any
  // write so far failed.
  bool finish();

 private:
  void start_on_new_line();
  void flush();
  // The pending text with LF line ends, when the existing file has them.
  void end_lines_as_existing();

  std::FILE* file_;
  TextEnd existing_;  // whose last line decides the first line end
  TextBuffer buffer_;
  // For a long file: the piece being written while the next one is made in
  // `buffer_`, and the thread that writes it.
  TextBuffer in_hand_;
  std::unique_ptr<BackgroundWrites> writes_;
  bool started_ = false;
  bool lf_line_ends_ = false;
  bool failed_ = false;
  std::uint64_t written_ = 0;  // bytes written out so far
};
