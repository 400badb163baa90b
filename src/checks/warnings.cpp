#include "checks/warnings.h"

#include <algorithm>
#include <map>

#include "arealist/tag8.h"
#include "host/host_files.h"

namespace {

// The tosser copies each word of a line into a 64-byte buffer.
constexpr std::size_t kMaxTosserWord = 63;
// The area compiler rejects longer area names.
constexpr std::size_t kMaxAreaName = 64;
// The area compiler reads its file 120 bytes at a time.
constexpr std::size_t kMaxControlLine = 119;
// Where the values of the keyword lines of a MsgArea block begin.
constexpr std::size_t kValueColumn = 17;
// Examples in warnings are shown up to this length.
constexpr std::size_t kMaxExample = 60;

char to_upper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

std::uint64_t hash(std::string_view text) {
  std::uint64_t value = 14695981039346656037u;  // FNV-1a
  for (char c : text) {
    value ^= static_cast<unsigned char>(c);
    value *= 1099511628211u;
  }
  return value;
}

// The short name in upper case, as DOS file names compare. It holds no NUL
// and at most eight bytes, so its bytes make a unique number.
std::uint64_t pack(const std::string& tag8) {
  std::uint64_t value = 0;
  for (char c : tag8) value = value << 8 | static_cast<unsigned char>(to_upper(c));
  return value;
}

std::string quoted(std::string_view text) {
  std::string result = "\"";
  result += text.substr(0, kMaxExample);
  if (text.size() > kMaxExample) result += "...";
  result += '"';
  return result;
}

std::string at_line(std::uint64_t line) {
  return " (line " + std::to_string(line) + ")";
}

bool has_comment_character(std::string_view value) {
  return value.find(';') != std::string_view::npos ||
         value.find('%') != std::string_view::npos;
}

void print_warning(std::FILE* out, const std::string& text) {
  std::string line = "talverin: warning: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), out);
}

}  // namespace

void Warnings::track_path(const AreaEntry& entry, const std::string& tag8,
                          std::uint64_t line) {
  paths_.push_back({pack(tag8), hash(entry.tag), line});
}

void Warnings::check_squish_area(const AreaEntry& entry, const ShortName& name) {
  std::uint64_t line = ++squish_lines_;
  if (entry.tag.size() > kMaxTosserWord && long_tags_.add())
    long_tags_.first = quoted(entry.tag) + at_line(line);
  track_path(entry, name.tag8, line);
}

void Warnings::check_sqafix_stage() {
  const std::string& group = settings_.GROUP;
  bad_group_ = !(group.size() == 1 && group[0] >= 'A' && group[0] <= 'Z');
}

void Warnings::check_msgarea_area(const AreaEntry& entry, const ShortName& name,
                                  std::string_view block) {
  std::uint64_t line = ++msgarea_lines_;
  // The Squish stage tracks the paths when it ran; the paths are the same.
  if (squish_lines_ == 0) track_path(entry, name.tag8, line);

  const std::string& area_name = name.written_tag;
  if (settings_.mans != 0 &&
      (area_name.find('.') != std::string::npos || area_name.size() > kMaxAreaName) &&
      bad_area_names_.add())
    bad_area_names_.first = quoted(area_name) + at_line(line);

  // Most blocks have no comment character and no line that could be long.
  bool comment_character = has_comment_character(block);
  if (!comment_character && block.size() <= kMaxControlLine) return;
  for (std::size_t end; (end = block.find('\n')) != std::string_view::npos;
       block.remove_prefix(end + 1)) {
    std::string_view text = block.substr(0, end - 1);  // without CR LF
    bool long_line = text.size() > kMaxControlLine;
    if (!long_line && !comment_character) continue;
    std::string_view keyword = strtrim(text, ' ');
    keyword = keyword.substr(0, keyword.find(' '));
    if (long_line && long_lines_.add())
      long_lines_.first = std::string(keyword) + " line of " + quoted(area_name) +
                          at_line(line);
    // Only the Desc and Origin values treat these as comments.
    bool commented = keyword == "Desc" || keyword == "Origin";
    if (commented && text.size() > kValueColumn &&
        has_comment_character(text.substr(kValueColumn)) && comment_characters_.add())
      comment_characters_.first = std::string(keyword) + " of " + quoted(area_name) +
                                  at_line(line);
  }
}

void Warnings::report_clashes(std::FILE* out) {
  // Grouped by message base; each area whose tag differs from the first
  // area of its group clashes with that one.
  std::vector<PathUse>& uses = paths_;
  std::sort(uses.begin(), uses.end(),
            [](const PathUse& a, const PathUse& b) { return a.name < b.name; });
  std::vector<std::pair<std::uint64_t, std::uint64_t>> clashes;  // line pairs
  for (auto group = uses.begin(); group != uses.end();) {
    auto next = std::find_if(group, uses.end(),
                             [&](const PathUse& use) { return use.name != group->name; });
    auto first = std::min_element(group, next, [](const PathUse& a, const PathUse& b) {
      return a.line < b.line;
    });
    for (auto use = group; use != next; ++use)
      if (use->tag_hash != first->tag_hash) clashes.push_back({first->line, use->line});
    group = next;
  }
  if (clashes.empty()) return;
  std::sort(clashes.begin(), clashes.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });

  // The tags of the lines named, read again from the bone file.
  std::map<std::uint64_t, std::string> tags;
  for (const auto& [first, second] : clashes) tags[first], tags[second];
  if (std::FILE* file = open_for_reading(settings_.BONE)) {
    BoneReader bone(file);
    AreaEntry entry;
    for (std::uint64_t line = 1; bone.read_area_entry(entry); ++line) {
      auto found = tags.find(line);
      if (found != tags.end()) found->second = entry.tag;
    }
  }
  for (const auto& [first, second] : clashes) {
    ShortName name;
    derive_tag8(tags[first], name);
    print_warning(out, "areas " + quoted(tags[first]) + at_line(first) + " and " +
                           quoted(tags[second]) + at_line(second) +
                           " share the message base " +
                           quoted(settings_.SQPATH + name.tag8));
  }
}

void Warnings::report(std::FILE* out) {
  report_clashes(out);
  auto summary = [&](const Summary& summary, const std::string& what,
                     const std::string& advice) {
    if (summary.count > 0)
      print_warning(out, what + ": " + std::to_string(summary.count) + ", first " +
                             summary.first + advice);
  };
  summary(long_tags_, "tags longer than 63 characters, more than Squish reads of a word",
          "");
  if (bad_group_)
    print_warning(out, "GROUP " + quoted(settings_.GROUP) +
                           " is not a single letter A to Z, which SqaFix rejects");
  summary(bad_area_names_,
          "message area names with \".\" or longer than 64 characters, which the "
          "area compiler rejects",
          "; MANS NUMBER numbers the areas instead");
  summary(long_lines_,
          "MsgArea.Ctl lines of 120 characters or more, which the area compiler "
          "reads in pieces",
          "");
  summary(comment_characters_,
          "Desc or Origin values with \";\" or \"%\", where the area compiler "
          "drops the rest as a comment",
          "");
}
