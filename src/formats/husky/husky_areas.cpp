#include <algorithm>
#include <set>
#include <string>

#include "ascii/letter_case.h"
#include "dostext/byte_scan.h"
#include "dostext/text_file.h"
#include "formats/husky/husky_cfg.h"
#include "host/host_files.h"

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

class HuskyReader {
 public:
  HuskyReader(AreaTable& table, int output_file, std::vector<std::string>& unread,
              const HeldDescription* held)
      : table_(table), output_file_(output_file), unread_(unread), held_(held) {}

  bool read(std::FILE* file) {
    TextReader reader(file);
    ++depth_;
    std::string_view line;
    std::string logical;
    while (reader.next_line(line)) {
      // Most lines are whole and shown as the file holds them; only the
      // file itself, not an include, is where the table finds its texts.
      std::uint64_t at = depth_ == 1 ? reader.line_at() : kNowhere;
      if (logical.empty() && at != kNowhere && !ends_continued(line)) {
        read_line(line, at);
        continue;
      }
      std::size_t start = logical.size();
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
    }
    if (!logical.empty()) read_line(logical, kNowhere);
    --depth_;
    return !reader.failed();
  }

 private:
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
      // A line without -d holds no description to compare: its layout is
      // the sysop's.
      bool has_description = false;
      if (held_ != nullptr && read_husky_description(line, description_, &has_description) &&
          has_description)
        (*held_)(table_.last_index(), description_);
    } else if (same_letters(keyword, "include")) {
      include(std::string(trim_blanks(rest)));
    }
  }

  // Each file is read once, which also ends an include that loops.
  void include(const std::string& name) {
    if (name.empty() || !included_.insert(name).second) return;
    // A variable in the name is the reader's to fill in, not ours.
    std::FILE* file = name.find('[') == std::string::npos ? open_for_reading(name) : nullptr;
    if (file == nullptr || !read(file)) unread_.push_back(name);
  }

  AreaTable& table_;
  int output_file_;
  std::vector<std::string>& unread_;
  const HeldDescription* held_;
  std::set<std::string> included_;
  int depth_ = 0;  // of includes: 1 in the file itself
  std::string description_;
};

}  // namespace

bool read_husky_description(std::string_view line, std::string& description,
                            bool* has_description) {
  description.clear();
  if (has_description != nullptr) *has_description = false;
  std::string text;
  std::string_view rest;
  if (line.find('\r') == std::string_view::npos && line.find('[') == std::string_view::npos) {
    // Most lines hold neither, and are read where they are.
    rest = without_comment(line);
  } else {
    std::string without_cr(line);
    std::erase(without_cr, '\r');
    if (!replace_literals(without_comment(without_cr), text)) return false;
    rest = text;
  }
  if (!same_letters(next_word(rest), "EchoArea")) return false;
  next_tag(rest);
  next_word(rest);
  for (std::string_view word; !(word = next_word(rest)).empty();) {
    if (word == "-b" || word == "-g") {
      next_word(rest);
      continue;
    }
    if (word != "-d") continue;
    if (has_description != nullptr) *has_description = true;
    // Unquoted, the description is one word; quoted, it runs to the first
    // word that ends in a quote, its words joined by single spaces.
    word = next_word(rest);
    if (word.empty() || word[0] != '"') {
      description = word;
      return true;
    }
    std::string_view piece = word.substr(1);
    while (word.back() != '"') {
      description += piece;
      description += ' ';
      word = piece = next_word(rest);
      if (word.empty()) return false;
    }
    if (!piece.empty()) piece.remove_suffix(1);
    description += piece;
    return true;
  }
  return true;
}

bool read_husky_areas(std::FILE* file, AreaTable& table, int output_file,
                      std::vector<std::string>& unread_includes, const HeldDescription* held) {
  HuskyReader reader(table, output_file, unread_includes, held);
  return reader.read(file);
}

