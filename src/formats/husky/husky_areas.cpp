#include <algorithm>
#include <set>
#include <string>

#include "ascii/letter_case.h"
#include "configured/words.h"
#include "dostext/byte_scan.h"
#include "dostext/text_file.h"
#include "formats/husky/husky_cfg.h"

namespace {

bool ends_continued(std::string_view line) {
  return line.size() >= 2 && line.back() == '\\' && is_blank(line[line.size() - 2]);
}

// The line without what a "#" comment takes: all of it when it begins with
// one, else from a "#" that stands alone between blanks (or at the end).
std::string_view without_comment(std::string_view line) {
  line = trim_blanks(line);
  if (!line.empty() && line[0] == '#') return {};
  return trim_blanks(line.substr(0, husky_comment_start(line)));
}

std::string_view next_word(std::string_view& rest) {
  rest = trim_blanks(rest);
  // Space and tab are below 0x21, as few other bytes of a word are.
  std::size_t end = find_byte(rest.data(), 0, rest.size(), 0x21, is_blank);
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// A tag may be quoted, and then holds what lies between its quotes.
std::string_view next_tag(std::string_view& rest) {
  rest = trim_blanks(rest);
  if (rest.empty() || rest[0] != '"') return next_word(rest);
  std::size_t close = rest.find('"', 1);
  if (close == std::string_view::npos) return next_word(rest);
  std::string_view tag = rest.substr(1, close - 1);
  rest.remove_prefix(close + 1);
  return tag;
}

// The line with the two literal variables the reader has read as the
// text they stand for: "[[]" as "[" and "[#]" as "#". False when it holds
// another variable, whose value only the reader's host knows.
bool replace_literals(std::string_view line, std::string& text) {
  text.clear();
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] != '[') {
      text += line[at];
      continue;
    }
    if (line.compare(at, 3, "[[]") != 0 && line.compare(at, 3, "[#]") != 0) return false;
    text += line[at + 1];
    at += 2;
  }
  return true;
}

// The -d value of an EchoArea line without its comment, as the line holds
// it: its words from the first to the one that ends it (a quoted value
// runs to the first word that ends in a quote), or empty with `present`
// false when there is no -d. False when the line is no EchoArea line or its
// quote is not closed. The words of the line as its reader reads them
// ("[[]" read as "[") lie where they lie in the line as written, since the
// literals hold no blank.
bool description_words(std::string_view rest, bool& present, std::string_view& value) {
  present = false;
  value = {};
  if (!same_letters(next_word(rest), "EchoArea")) return false;
  next_tag(rest);
  next_word(rest);
  for (std::string_view word; !(word = next_word(rest)).empty();) {
    if (word == "-b" || word == "-g") {
      next_word(rest);
      continue;
    }
    if (word != "-d") continue;
    present = true;
    word = next_word(rest);
    value = word;
    if (word.empty() || word[0] != '"') return true;
    // A lone quote both opens and ends the value.
    while (word.back() != '"') {
      word = next_word(rest);
      if (word.empty()) return false;
    }
    value = std::string_view(value.data(),
                             static_cast<std::size_t>(word.data() + word.size() - value.data()));
    return true;
  }
  return true;
}

class HuskyReader {
 public:
  HuskyReader(AreaTable& table, int output_file, const Disk& disk,
              std::vector<std::string>& unread, const DescriptionSink* descriptions,
              ConfiguredLog* log, const std::string& path)
      : table_(table), output_file_(output_file), disk_(disk), unread_(unread),
        descriptions_(descriptions), log_(log), path_(path) {}

  bool read(std::FILE* file) {
    TextReader reader(file);
    ++depth_;
    std::string_view line;
    std::string logical;
    pieces_.clear();
    bool continued = false;
    std::uint64_t last = 0;
    for (std::uint64_t number = 1; reader.next_line(line); ++number) {
      if (logical.empty()) line_ = number;
      continued = ends_continued(line);
      last = number;
      if (depth_ == 1 && logical.empty()) note_commented(line, number);
      // Most lines are whole and shown as the file holds them; only the
      // file itself, not an include, is where the table finds its texts.
      std::uint64_t at = depth_ == 1 ? reader.line_at() : kNowhere;
      if (logical.empty() && at != kNowhere && !ends_continued(line)) {
        read_line(line, at);
        continue;
      }
      std::size_t start = logical.size();
      // Where each line of a continued one lies, for its description; a
      // line whose carriage returns the reader drops lies nowhere as read.
      bool as_written = at != kNowhere && line.find('\r') == std::string_view::npos;
      pieces_.push_back({start, as_written ? at : kNowhere, std::string(line)});
      logical += line;
      // The reader drops every carriage return, also the second of two.
      logical.erase(std::remove(logical.begin() + static_cast<std::ptrdiff_t>(start),
                                logical.end(), '\r'),
                    logical.end());
      if (ends_continued(logical)) {
        logical.pop_back();
        continue;
      }
      read_line(logical, kNowhere);
      logical.clear();
      pieces_.clear();
    }
    if (!logical.empty()) read_line(logical, kNowhere);
    pieces_.clear();
    if (log_ != nullptr && depth_ == 1 && continued)
      log_->error({path_, last}, "the last line ends in a blank and \"\\\": the reader joins it "
                                 "to a next line there is none of, and crashes");
    --depth_;
    return !reader.failed();
  }

 private:
  // A line of a continued one: where it begins in the whole, where the
  // file holds it, and its text.
  struct Piece {
    std::size_t start;
    std::uint64_t at;
    std::string text;
  };

  // A line, and where the file holds it byte for byte (kNowhere: nowhere).
  void read_line(std::string_view line, std::uint64_t at) {
    auto found = [&](std::string_view part) {
      if (at == kNowhere || part.empty()) return FoundText(part);
      return FoundText(part, at + static_cast<std::uint64_t>(part.data() - line.data()));
    };
    std::string_view rest = without_comment(line);
    std::string_view keyword = next_word(rest);
    if (same_letters(keyword, "EchoArea")) {
      std::string_view tag = next_tag(rest);
      std::string_view path = next_word(rest);
      if (tag.empty()) return;
      table_.add_configured(output_file_, found(tag), found(path));
      if (log_ != nullptr)
        log_->area(including_.empty() ? path_ : including_.back(), line_, tag, path);
      // A line without -d holds no description to compare: its layout is
      // the sysop's.
      bool has_description = false;
      std::string_view value;
      if (descriptions_ != nullptr &&
          read_husky_description(line, description_, &has_description, &value))
        give_field(line, at, has_description, value);
    } else if (same_letters(keyword, "include")) {
      include(std::string(trim_blanks(rest)));
    }
  }

  // The description just read, with where the file holds its field:
  // `value`, when the reader read the line where it is.
  void give_field(std::string_view line, std::uint64_t at, bool present, std::string_view value) {
    DescriptionField field;
    field.present = present;
    field.text = description_;
    if (!including_.empty()) field.included = including_.back();
    bool present_as_written = value.data() != nullptr;
    // Else the words still lie where the reader reads them unless a
    // carriage return is dropped from the line.
    if (!present_as_written && present && line.find('\r') == std::string_view::npos)
      description_words(without_comment(line), present_as_written, value);
    if (present_as_written) {
      field.size = value.size();
      field.line = field.whole = line;
      field.in_line = field.in_whole = static_cast<std::size_t>(value.data() - line.data());
      if (at != kNowhere) field.at = at + field.in_line;
      else place_in_piece(field);
    }
    (*descriptions_)(table_.last_index(), field);
  }

  // A field of a continued line that lies within one of its lines is
  // found there; one that runs on over a line end is not.
  void place_in_piece(DescriptionField& field) const {
    for (std::size_t at = pieces_.size(); at-- > 0;) {
      const Piece& piece = pieces_[at];
      if (piece.start > field.in_line) continue;
      std::size_t in_piece = field.in_line - piece.start;
      if (piece.at != kNowhere && in_piece + field.size <= piece.text.size() &&
          !(ends_continued(piece.text) && in_piece + field.size == piece.text.size())) {
        field.line = piece.text;
        field.in_line = in_piece;
        field.at = piece.at + in_piece;
      }
      return;
    }
  }

  // An EchoArea line that a "#" before it makes a comment.
  void note_commented(std::string_view line, std::uint64_t number) {
    std::string_view text;
    if (!commented_out(line, "#", text)) return;
    if (same_letters(next_word(text), "EchoArea")) {
      std::string_view tag = next_tag(text);
      table_.add_commented(output_file_, tag, number);
    }
  }

  // Each file is read once, which also ends an include that loops.
  void include(const std::string& name) {
    if (name.empty() || !included_.insert(name).second) return;
    // A variable in the name is the reader's to fill in, not ours.
    std::FILE* file = name.find('[') == std::string::npos ? disk_.open_for_reading(name) : nullptr;
    std::vector<Piece> pieces = std::move(pieces_);
    including_.push_back(name);
    if (file == nullptr || !read(file)) unread_.push_back(name);
    including_.pop_back();
    pieces_ = std::move(pieces);
  }

  AreaTable& table_;
  int output_file_;
  const Disk& disk_;
  std::vector<std::string>& unread_;
  const DescriptionSink* descriptions_;
  std::set<std::string> included_;
  std::vector<std::string> including_;  // the includes being read, innermost last
  int depth_ = 0;  // of includes: 1 in the file itself
  std::string description_;
  std::vector<Piece> pieces_;  // of the continued line being read
  ConfiguredLog* log_;
  const std::string& path_;  // of the file itself
  std::uint64_t line_ = 0;   // where the line being read begins
};

}  // namespace

bool read_husky_description(std::string_view line, std::string& description,
                            bool* has_description, std::string_view* value_in_line) {
  description.clear();
  if (has_description != nullptr) *has_description = false;
  if (value_in_line != nullptr) *value_in_line = {};
  std::string text;
  std::string_view rest;
  bool in_line = line.find('\r') == std::string_view::npos &&
                 line.find('[') == std::string_view::npos;
  if (in_line) {
    // Most lines hold neither, and are read where they are.
    rest = without_comment(line);
  } else {
    std::string without_cr(line);
    std::erase(without_cr, '\r');
    if (!replace_literals(without_comment(without_cr), text)) return false;
    rest = text;
  }
  bool present = false;
  std::string_view value;
  if (!description_words(rest, present, value)) return false;
  if (has_description != nullptr) *has_description = present;
  if (value_in_line != nullptr && in_line && present) *value_in_line = value;
  // Unquoted, the description is one word; quoted, it runs to the first
  // word that ends in a quote, its words joined by single spaces.
  if (value.empty() || value[0] != '"') {
    description = value;
    return true;
  }
  // Words between single spaces are joined as they stand.
  if (value.find('\t') == std::string_view::npos && value.find("  ") == std::string_view::npos) {
    description = value.substr(1, value.size() >= 2 ? value.size() - 2 : 0);
    return true;
  }
  value.remove_prefix(1);
  bool first = true;
  for (std::string_view word; !(word = next_word(value)).empty(); first = false) {
    if (!first) description += ' ';
    description += word;
  }
  if (!description.empty()) description.pop_back();
  return true;
}

bool husky_same_entry(std::string_view before, std::string_view after) {
  std::string_view old_rest = without_comment(before);
  std::string_view new_rest = without_comment(after);
  for (auto next : {next_word, next_tag, next_word})
    if (next(old_rest) != next(new_rest)) return false;
  std::string description;
  bool present = false;
  return read_husky_description(after, description, &present) && present;
}

bool read_husky_areas(std::FILE* file, AreaTable& table, int output_file, const Disk& disk,
                      std::vector<std::string>& unread_includes, const DescriptionSink* descriptions,
                      ConfiguredLog* log, const std::string& path) {
  HuskyReader reader(table, output_file, disk, unread_includes, descriptions, log, path);
  return reader.read(file);
}

