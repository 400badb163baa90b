/*
 * Makes the run's message lines and hands each, whole, to write_message(). The print functions do
 * not escape what they get: callers pass text from input through escaped() or shown() first. Lines
 * are numbered on through all the lists, and at_line() turns such a number back into a list and
 * its own line. name_lines_of() keeps only the pointer, so the lists must outlive every later
 * at_line().
 */
#include "checks/warning_text.h"

#include "arealist/bone_lists.h"
#include "checks/message_streams.h"

namespace {

// Of the run, set once before its first warning.
const BoneLists* named_lists = nullptr;

void print_line(std::FILE* out, const std::string& text) {
  write_message(out, "talverin: " + text + "\n");
}

}  // namespace

std::string escaped(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string result;
  auto escape = [&](unsigned char byte) {
    result += "\\x";
    result += kHex[byte >> 4];
    result += kHex[byte & 0xF];
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    auto byte = static_cast<unsigned char>(text[at]);
    // A control of the range 0x80 to 0x9F as UTF-8 encodes it, which a
    // UTF-8 terminal obeys: CSI, for one, starts an escape sequence.
    bool utf8_control = byte == 0xC2 && at + 1 < text.size() &&
                        (static_cast<unsigned char>(text[at + 1]) & 0xE0) == 0x80;
    if (utf8_control) {
      escape(byte);
      // Takes the second byte along, so that the loop does not meet it again: C2 9B becomes
      // \xc2\x9b.
      escape(static_cast<unsigned char>(text[++at]));
    } else if (byte < 0x20 || byte == 0x7F) {
      escape(byte);
    } else {
      result += text[at];
    }
  }
  return result;
}

std::string shown(std::string_view text, std::size_t most) {
  std::string result = "\"";
  // The cut is made before escaping, so `most` counts bytes of the input; 60 control bytes show as
  // 240 characters.
  result += escaped(text.substr(0, most));
  if (text.size() > most) result += "...";
  result += '"';
  return result;
}

void name_lines_of(const BoneLists* lists) { named_lists = lists; }

std::string at_line(std::uint64_t line) {
  if (named_lists == nullptr || named_lists->size() < 2)
    return " (line " + std::to_string(line) + ")";
  std::size_t at = named_lists->list_of_line(line);
  return " (" + escaped(named_lists->name(at)) + " line " +
         std::to_string(line - (*named_lists)[at].lines_before) + ")";
}

std::string count_of(std::uint64_t count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

void print_warning(std::FILE* out, const std::string& text) {
  print_line(out, "warning: " + text);
}

void print_note(std::FILE* out, const std::string& text) { print_line(out, text); }

void print_wrapped(std::FILE* out, const std::string& text) {
  const std::string kPrefix = "talverin: ";
  std::size_t own_indent = text.find_first_not_of(' ');
  if (own_indent == std::string::npos) own_indent = 0;
  // The prefix takes 10 columns, so a text that begins with two blanks has its further lines
  // indented by 14.
  const std::string indent(kPrefix.size() + own_indent + 2, ' ');
  std::string lines = kPrefix + text.substr(0, own_indent);
  std::size_t line_start = 0;
  // Lines break only at a single space between two other characters, so
  // that a run of blanks in a text shown stays as it is.
  std::size_t word_start = own_indent;
  for (std::size_t at = own_indent; at <= text.size(); ++at) {
    bool breaks = at == text.size() || (text[at] == ' ' && at > word_start &&
                                        at + 1 < text.size() && text[at + 1] != ' ' &&
                                        text[at - 1] != ' ');
    if (!breaks) continue;
    std::string_view word = std::string_view(text).substr(word_start, at - word_start);
    bool first = word_start == own_indent;
    // The 1 is the space before the word: with 70 columns used, a word of 7 still fits in 78 and
    // one of 8 starts a new line.
    if (!first && lines.size() - line_start + 1 + word.size() > kWrapColumns) {
      lines += '\n';
      // Set before the indent is added, so that the indent counts towards the new line's width.
      line_start = lines.size();
      lines += indent;
    } else if (!first) {
      lines += ' ';
    }
    lines.append(word);
    word_start = at + 1;
  }
  write_message(out, lines + "\n");
}

void print_error(std::FILE* out, const std::string& text) { print_line(out, "error: " + text); }
