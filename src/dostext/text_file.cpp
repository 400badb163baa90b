#include "dostext/text_file.h"

#include <cstring>
#include <utility>
#include <vector>

#include "dostext/byte_scan.h"
#include "host/host_files.h"

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kReadChunk = 1 << 18;
// The first piece read of a file: enough for a settings file or a short
// list, so that reading one costs no large buffer.
constexpr std::size_t kFirstChunk = 1 << 12;
constexpr std::size_t kWriteChunk = 1 << 18;
// The first pieces of a file are written at once: a thread that writes the
// rest while the next piece is made pays off only for long files.
constexpr std::uint64_t kWrittenAtOnce = 4 * kWriteChunk;

// The bytes that end a line, a text or the file, or are dropped: LF, CR,
// NUL and Ctrl-Z. All are below 0x1B, so that plain text is skipped eight
// bytes at a time.
constexpr unsigned kSpecialBound = 0x1B;

bool is_special(char c) { return c == '\n' || c == '\r' || c == '\0' || c == kCtrlZ; }

// The position of the first special byte in [from, to), or `to`.
std::size_t find_special(const char* buffer, std::size_t from,
                         std::size_t to) {
  return find_byte(buffer, from, to, kSpecialBound, is_special);
}

}  // namespace

TextReader::TextReader(std::FILE* file, bool closes)
    : file_(file),
      closes_(closes),
      buffer_(std::make_unique_for_overwrite<char[]>(kFirstChunk)),
      capacity_(kFirstChunk) {}

TextReader::~TextReader() {
  if (file_ != nullptr && closes_) std::fclose(file_);
}

bool TextReader::fill() {
  // A file longer than the first piece is read in large ones.
  if (started_ && end_ == capacity_ && capacity_ < kReadChunk) {
    buffer_ = std::make_unique_for_overwrite<char[]>(kReadChunk);
    capacity_ = kReadChunk;
  }
  buffer_at_ += end_;
  pos_ = 0;
  end_ = std::fread(buffer_.get(), 1, capacity_, file_);
  if (end_ == 0 && std::ferror(file_)) failed_ = true;
  if (!started_) look_at_start();
  return pos_ < end_;
}

namespace {

bool starts_with(const char* buffer, std::size_t size, std::string_view bytes) {
  return size >= bytes.size() && std::string_view(buffer, bytes.size()) == bytes;
}

// True when the first line is UTF-16 (`width` 2) or UTF-32 (`width` 4) text
// of characters up to U+00FF, as lists are: each byte stands with NULs, all
// after it, or (`nul_first`) all before it. No 8-bit text has that.
bool first_line_is_wide(const char* buffer, std::size_t size, std::size_t width,
                        bool nul_first) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at + width <= size; at += width, ++characters) {
    std::size_t byte_at = at + (nul_first ? width - 1 : 0);
    char byte = buffer[byte_at];
    if (byte == '\0') return false;
    for (std::size_t i = at; i < at + width; ++i)
      if (i != byte_at && buffer[i] != '\0') return false;
    if (byte == '\n') break;
  }
  return characters >= 2;
}

}  // namespace

void TextReader::look_at_start() {
  started_ = true;
  using namespace std::string_view_literals;
  if (starts_with(buffer_.get(), end_, "\xFF\xFE\0\0"sv) || starts_with(buffer_.get(), end_, "\0\0\xFE\xFF"sv) ||
      first_line_is_wide(buffer_.get(), end_, 4, false) || first_line_is_wide(buffer_.get(), end_, 4, true))
    encoding_ = TextEncoding::kUtf32;
  else if (starts_with(buffer_.get(), end_, "\xFF\xFE"sv) || starts_with(buffer_.get(), end_, "\xFE\xFF"sv) ||
           first_line_is_wide(buffer_.get(), end_, 2, false) || first_line_is_wide(buffer_.get(), end_, 2, true))
    encoding_ = TextEncoding::kUtf16;
  else if ((skipped_bom_ = starts_with(buffer_.get(), end_, "\xEF\xBB\xBF"sv)))
    pos_ = 3;
}

TextEncoding TextReader::encoding() {
  if (!started_ && pos_ == end_ && !ended_) fill();
  return encoding_;
}

bool TextReader::read_line(std::string& line) {
  line.clear();
  line_at_ = kNowhere;
  if (ended_) return false;
  bool got_byte = false;    // a byte of this line was read, dropped CRs aside
  bool text_ended = false;  // a NUL ended the text; the rest is ignored
  bool after_cr = false;    // the byte before was a dropped CR
  // Where the line begins, and whether the text is its bytes as they are:
  // so far no CR was dropped before a byte of the text.
  std::uint64_t start = kNowhere;
  bool dropped_cr = false;
  bool intact = true;
  auto ends = [&](bool read) {
    if (read && intact) line_at_ = start;
    return read;
  };
  for (;;) {
    if (pos_ == end_ && !fill()) {
      ended_ = true;
      return ends(got_byte);
    }
    if (start == kNowhere) start = buffer_at_ + pos_;
    // Ordinary bytes up to the next special one are taken as one piece.
    std::size_t run_end = find_special(buffer_.get(), pos_, end_);
    if (run_end > pos_) {
      if (!text_ended) {
        line.append(&buffer_[pos_], run_end - pos_);
        intact &= !dropped_cr;
      }
      pos_ = run_end;
      got_byte = true;
      after_cr = false;
      continue;
    }
    char c = buffer_[pos_++];
    if (c == kCtrlZ) {
      ended_ = true;
      return ends(got_byte);
    }
    if (c == '\r' && !after_cr) {
      after_cr = true;
      dropped_cr = true;
      continue;
    }
    after_cr = false;
    got_byte = true;
    if (c == '\n') return ends(true);
    if (c == '\0') {
      text_ended = true;
    } else if (!text_ended) {
      line += c;  // the second of two CRs
      intact = false;
    }
  }
}

bool TextReader::next_line(std::string_view& line) {
  // Most lines lie whole in the buffer and end in LF or CR LF, with no other
  // byte that needs a rule of its own: they are shown where they are.
  if (!ended_ && pos_ < end_) {
    std::size_t special = find_special(buffer_.get(), pos_, end_);
    std::size_t after = special;
    if (special < end_ && buffer_[special] == '\r' && special + 1 < end_ &&
        buffer_[special + 1] == '\n')
      ++after;
    if (after < end_ && buffer_[after] == '\n') {
      line = std::string_view(buffer_.get() + pos_, special - pos_);
      line_at_ = buffer_at_ + pos_;
      pos_ = after + 1;
      return true;
    }
  }
  bool read = read_line(line_);
  line = line_;
  return read;
}

TextEnd find_text_end(std::FILE* file) {
  TextEnd end;
  std::vector<char> chunk(1 << 16);
  bool carriage_return = false;
  bool line_end = false;
  char last = '\n';
  for (std::uint64_t at = 0;;) {
    std::size_t got = read_at(file, at, chunk.data(), chunk.size());
    const void* ctrl_z = std::memchr(chunk.data(), kCtrlZ, got);
    std::size_t text = ctrl_z != nullptr
                           ? static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - chunk.data())
                           : got;
    carriage_return = carriage_return || std::memchr(chunk.data(), '\r', text) != nullptr;
    line_end = line_end || std::memchr(chunk.data(), '\n', text) != nullptr;
    if (text > 0) last = chunk[text - 1];
    at += text;
    if (ctrl_z != nullptr || got < chunk.size()) {
      end.at = at;
      end.last_line_open = at > 0 && last != '\n';
      end.lf_line_ends = line_end && !carriage_return;
      return end;
    }
  }
}

TextWriter::TextWriter(std::FILE* out, const TextEnd& existing) : file_(out), existing_(existing) {
  buffer_.reserve(kWriteChunk * 2);
}

void TextWriter::start_on_new_line() {
  started_ = true;
  lf_line_ends_ = existing_.lf_line_ends;
  if (existing_.last_line_open) end_line(buffer_);
}

TextBuffer& TextWriter::pending() {
  if (!started_) start_on_new_line();
  return buffer_;
}

void TextWriter::write_when_full() {
  if (buffer_.size() >= kWriteChunk) flush();
}

void TextWriter::write(std::string_view text) {
  pending().append(text);
  write_when_full();
}

void TextWriter::end_lines_as_existing() {
  if (!lf_line_ends_) return;
  char* text = buffer_.data();
  std::size_t kept = 0;
  for (std::size_t at = 0; at < buffer_.size(); ++at)
    if (!(text[at] == '\r' && at + 1 < buffer_.size() && text[at + 1] == '\n'))
      text[kept++] = text[at];
  buffer_.cut_to(kept);
}

void TextWriter::flush() {
  end_lines_as_existing();
  if (buffer_.empty()) return;
  std::size_t size = buffer_.size();
  if (writes_ == nullptr && written_ >= kWrittenAtOnce) {
    writes_ = std::make_unique<BackgroundWrites>(file_);
    in_hand_.reserve(kWriteChunk * 2);
  }
  if (writes_ == nullptr) {
    if (std::fwrite(buffer_.view().data(), 1, size, file_) != size) failed_ = true;
  } else {
    // The piece written before is done with once the wait is over.
    if (!writes_->wait()) failed_ = true;
    std::swap(buffer_, in_hand_);
    writes_->write(in_hand_.data(), size);
  }
  written_ += size;
  buffer_.clear();
}

bool TextWriter::finish() {
  flush();
  if (writes_ != nullptr && !writes_->wait()) failed_ = true;
  if (std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}
