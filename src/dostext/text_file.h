// DOS text files, read and written the same way on every host.
//
// Reading: every CR byte is dropped and the byte after it is taken as it is
// (so CR LF reads as LF, and of two CRs in a row the second stays); a line
// ends at its LF; a NUL ends the text of its line; nothing from the first
// Ctrl-Z on is read. Writing: every line ends in CR LF, nothing else is
// translated and no Ctrl-Z is added.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dostext/text_buffer.h"


// Reads the lines of a DOS text file, whole however long they are.
class TextReader {
 public:
  // Takes over an open file and closes it when done.
  explicit TextReader(std::FILE* file);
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

  std::FILE* file() const { return file_; }

 private:
  bool fill();

  std::FILE* file_;
  std::vector<char> buffer_;
  std::string line_;  // a line that next_line could not show in place
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

// Appends text to a file opened for appending, buffered, and tells at the
// close whether all of it reached the file.
class TextWriter {
 public:
  // Takes over a file opened for appending and reading.
  explicit TextWriter(std::FILE* file);
  // Writes to `console`, which stays open, the text that would be appended
  // to the file `existing` (nullptr: a file not yet made), which stays open
  // too and unchanged.
  TextWriter(std::FILE* console, std::FILE* existing);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // The text not yet written out, for new text to be appended to; line
  // ends come from end_line(). Before the first text, when the file's last
  // line has no line end, one is put here, so that the new lines do not run
  // into that line.
  TextBuffer& pending();

  // Writes the pending text out once enough of it has gathered.
  void write_when_full();

  // Appends the bytes as they are to the pending text.
  void write(std::string_view text);

  // Forgets the pending text: it is not to be written.
  void drop_pending() { buffer_.clear(); }

  // Writes all pending text out. False when any write so far failed.
  bool write_pending();

  // Writes the pending text out and closes the file (a console is only
  // flushed). False when any write or the close failed.
  bool close();

  // The file, while it is open.
  std::FILE* file() const { return file_; }

 private:
  void start_on_new_line();
  void flush();

  std::FILE* file_;
  std::FILE* existing_;  // whose last line decides the first line end
  bool owns_file_;
  TextBuffer buffer_;
  bool started_ = false;
  bool failed_ = false;
};
