#include "checks/warnings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "arealist/dos_names.h"
#include "checks/warning_text.h"
#include "dostext/letter_case.h"
#include "host/host_files.h"
#include "writers/reader_limits.h"

namespace {

// The area compiler rejects longer area names.
constexpr std::size_t kMaxAreaName = 64;
// Clash lines shown per run; the rest are counted.
constexpr std::size_t kMaxClashLines = 20;

// The short name in upper case, as DOS file names compare. It holds no NUL
// and at most eight bytes, so its bytes make a unique number.
std::uint64_t pack(std::string_view tag8) {
  std::uint64_t value = 0;
  std::memcpy(&value, tag8.data(), tag8.size() < 8 ? tag8.size() : 8);
  return upper_case_word(value);
}

bool has_comment_character(std::string_view value) {
  return value.find(';') != std::string_view::npos ||
         value.find('%') != std::string_view::npos;
}

// Two areas by their bone file lines.
struct LinePair {
  std::uint64_t first;
  std::uint64_t second;
};

}  // namespace

void Warnings::Summary::add_area(const AreaEntry& entry, bool seen) {
  if (seen && add()) first = shown(entry.tag) + at_line(entry.line);
}

// Only areas that some file gets can repeat or share a message base; only
// those whose base some file names can have a name DOS cannot use.
void Warnings::record_area(Stage stage, const AreaEntry& entry, const ShortName& name) {
  if (records_by_ == Stage::kNone) records_by_ = stage;
  if (records_by_ == stage && area_is_written(settings_, entry.tag))
    areas_.push_back({pack(name.tag8), upper_case_hash(entry.tag), entry.line});
}

void Warnings::check_short_name(Stage stage, const AreaEntry& entry, std::string_view name) {
  if (names_by_ == Stage::kNone) names_by_ = stage;
  if (names_by_ != stage || !base_is_written(settings_, entry.tag)) return;
  if (!is_dos_file_name(name) && bad_short_names_.add())
    bad_short_names_.first = shown(name) + " of " + shown(entry.tag) + at_line(entry.line);
}

void Warnings::plan_decides_bases() { records_by_ = names_by_ = Stage::kPlan; }

void Warnings::check_repeat(const AreaEntry& entry, std::uint64_t first_line,
                            std::string_view first_tag) {
  if (++repeats_.count > 1) return;
  repeats_.first_line = first_line;
  repeats_.line = entry.line;
  repeats_.first_tag = first_tag;
  repeats_.tag = entry.tag;
}

void Warnings::check_new_base_name(const AreaEntry& entry, std::string_view name) {
  check_short_name(Stage::kPlan, entry, name);
}

void Warnings::plan_leaves_out(const AreaEntry& entry, bool of_tosser_files,
                               bool of_control_file, bool of_husky_file, bool of_maxareas_file) {
  if (of_tosser_files) leave_out_of_tosser_files(Stage::kPlan, entry);
  if (of_control_file) leave_out_msgarea_area(entry);
  if (of_husky_file) leave_out_husky_area(entry);
  if (of_maxareas_file) leave_out_maxareas_area(entry);
}

void Warnings::check_husky_area(const AreaEntry& entry, const ShortName& name,
                                const HuskyChanges& changes) {
  check_tag_bytes(Stage::kHusky, entry);
  record_area(Stage::kHusky, entry, name);
  check_short_name(Stage::kHusky, entry, name.tag8);
  husky_brackets_.add_area(entry, changes.bracket);
  husky_quotes_.add_area(entry, changes.quote);
  husky_hashes_.add_area(entry, changes.hash);
  husky_backticks_.add_area(entry, changes.backtick);
  husky_blanks_.add_area(entry, changes.blanks);
  husky_carriage_returns_.add_area(entry, changes.carriage_return);
}

void Warnings::leave_out_husky_area(const AreaEntry& entry) {
  husky_left_out_.add_area(entry);
}

void Warnings::count_husky_configured(const AreaEntry& entry) {
  husky_configured_.add_area(entry);
}

void Warnings::check_maxareas_area(const AreaEntry& entry, const ShortName& name,
                                   std::string_view path, const MaxareasChanges& changes) {
  check_tag_bytes(Stage::kMaxareas, entry);
  record_area(Stage::kMaxareas, entry, name);
  check_short_name(Stage::kMaxareas, entry, name.tag8);
  maxareas_control_.add_area(entry, changes.control);
  maxareas_cuts_.add_area(entry, changes.description_cut);
  maxareas_long_paths_.add_area(entry, path.size() > kMaxMaximusPath);
}

void Warnings::leave_out_maxareas_area(const AreaEntry& entry) {
  maxareas_left_out_.add_area(entry);
}

void Warnings::count_maxareas_configured(const AreaEntry& entry) {
  maxareas_configured_.add_area(entry);
}

void Warnings::check_maxareas_division(const std::vector<std::string>& divisions) {
  const std::string& key = settings_.MAXDIV;
  missing_division_ =
      !key.empty() && std::find(divisions.begin(), divisions.end(), key) == divisions.end();
}

void Warnings::check_husky_includes(const std::vector<std::string>& unread) {
  unread_includes_.insert(unread_includes_.end(), unread.begin(), unread.end());
}

void Warnings::check_tag_bytes(Stage stage, const AreaEntry& entry) {
  if (tags_by_ == Stage::kNone) tags_by_ = stage;
  if (tags_by_ != stage) return;
  bool printable = std::all_of(entry.tag.begin(), entry.tag.end(),
                               [](char c) { return c >= 0x21 && c <= 0x7E; });
  eight_bit_tags_.add_area(entry, !printable);
}

void Warnings::leave_out_of_tosser_files(Stage stage, const AreaEntry& entry) {
  if (tosser_left_out_by_ == Stage::kNone) tosser_left_out_by_ = stage;
  left_out_of_tosser_files_.add_area(entry, tosser_left_out_by_ == stage);
}

void Warnings::check_squish_area(const AreaEntry& entry, const ShortName& name,
                                 std::string_view base) {
  check_tag_bytes(Stage::kSquish, entry);
  if (base.size() > kMaxTosserWord && long_base_paths_.add())
    long_base_paths_.first = shown(base) + " of " + shown(entry.tag) + at_line(entry.line);
  record_area(Stage::kSquish, entry, name);
  check_short_name(Stage::kSquish, entry, name.tag8);
}

void Warnings::leave_out_squish_area(const AreaEntry& entry) {
  check_tag_bytes(Stage::kSquish, entry);
  leave_out_of_tosser_files(Stage::kSquish, entry);
  // Another file may still name its message base.
  derive_tag8(entry.tag, other_name_);
  record_area(Stage::kSquish, entry, other_name_);
  check_short_name(Stage::kSquish, entry, other_name_.tag8);
}

void Warnings::check_sqafix_area(const AreaEntry& entry, const SqafixFit& fit) {
  check_tag_bytes(Stage::kSqafix, entry);
  sqafix_cuts_.add_area(entry, fit.description_cut);
  long_sqafix_lines_.add_area(entry, fit.too_long);
  record_sqafix_area(entry);
}

void Warnings::leave_out_sqafix_area(const AreaEntry& entry) {
  check_tag_bytes(Stage::kSqafix, entry);
  leave_out_of_tosser_files(Stage::kSqafix, entry);
  record_sqafix_area(entry);
}

void Warnings::record_sqafix_area(const AreaEntry& entry) {
  // Only when no stage before has recorded the areas.
  if (records_by_ != Stage::kNone && records_by_ != Stage::kSqafix) return;
  derive_tag8(entry.tag, other_name_);
  record_area(Stage::kSqafix, entry, other_name_);
}

void Warnings::leave_out_msgarea_area(const AreaEntry& entry) {
  left_out_of_control_file_.add_area(entry);
}

void Warnings::check_sqafix_stage() {
  const std::string& group = settings_.GROUP;
  bad_group_ = !(group.size() == 1 && group[0] >= 'A' && group[0] <= 'Z');
}

void Warnings::check_msgarea_stage() {
  std::string_view text;
  bad_origin_ = !origin_text_after_addresses(settings_.ORIGIN, text);
}

void Warnings::check_msgarea_shared_lines(const MsgareaSharedLines& lines) {
  long_acs_line_ = lines.acs.size() > kMaxControlLine;
  long_style_line_ = lines.style.size() > kMaxControlLine;
  long_origin_line_ = lines.origin.size() > kMaxControlLine;
  origin_commented_ = has_comment_character(lines.origin.substr(kControlValueColumn));
}

void Warnings::count_msgarea_line(const char* keyword, bool long_line, bool commented,
                                  const AreaEntry& entry, std::string_view area_name) {
  if (long_line && long_lines_.add())
    long_lines_.first = std::string(keyword) + " line of " + shown(area_name) + at_line(entry.line);
  if (commented && comment_characters_.add())
    comment_characters_.first = std::string(keyword) + " of " + shown(area_name) +
                                at_line(entry.line);
}

void Warnings::check_msgarea_area(const AreaEntry& entry, const ShortName& name,
                                  const MsgareaLines& lines) {
  check_tag_bytes(Stage::kMsgarea, entry);
  record_area(Stage::kMsgarea, entry, name);
  check_short_name(Stage::kMsgarea, entry, name.tag8);

  if (lines.desc_cut && desc_cuts_.add())
    desc_cuts_.first = shown(name.written_tag) + at_line(entry.line);
  std::string_view area_name = name.written_tag;
  if (settings_.mans != 0 &&
      (area_name.find('.') != std::string::npos || area_name.size() > kMaxAreaName) &&
      bad_area_names_.add())
    bad_area_names_.first = shown(area_name) + at_line(entry.line);

  // In the order of the block's lines; only the Desc and Origin values
  // treat ";" and "%" as comments.
  auto long_line = [](std::string_view line) { return line.size() > kMaxControlLine; };
  check_msgarea_line("MsgArea", long_line(lines.area), false, entry, area_name);
  check_msgarea_line("ACS", long_acs_line_, false, entry, area_name);
  check_msgarea_line("Desc", long_line(lines.desc),
                     has_comment_character(lines.desc.substr(kControlValueColumn)), entry, area_name);
  check_msgarea_line("Style", long_style_line_, false, entry, area_name);
  check_msgarea_line("Tag", long_line(lines.tag), false, entry, area_name);
  check_msgarea_line("Path", long_line(lines.path), false, entry, area_name);
  check_msgarea_line("Origin", long_origin_line_, origin_commented_, entry, area_name);
}

// Puts the areas of one message base next to each other, each group ordered
// by tag and line. A full sort would cost a comparison per area for every
// halving; instead the areas are dealt out in place into 256 buckets by one
// byte of a hash of the name (a counting sort that swaps each area into
// its bucket, 256 runs at a time, which the caches follow), the larger
// buckets again by the next byte, and only the few areas of each bucket
// are sorted.
void Warnings::group_by_name(AreaRecord* begin, AreaRecord* end, int shift) {
  auto by_tag = [](const AreaRecord& a, const AreaRecord& b) {
    return std::tie(a.name, a.tag_hash, a.line) < std::tie(b.name, b.tag_hash, b.line);
  };
  constexpr std::ptrdiff_t kSmall = 64;
  if (end - begin <= kSmall || shift < 40) {
    std::sort(begin, end, by_tag);
    return;
  }
  auto bucket_of = [shift](const AreaRecord& area) {
    return static_cast<std::size_t>((area.name * 0x9E3779B97F4A7C15u) >> shift) & 0xFF;
  };
  std::size_t next[256] = {};
  std::size_t stop[256];
  for (const AreaRecord* area = begin; area != end; ++area) ++next[bucket_of(*area)];
  std::size_t start = 0;
  for (std::size_t bucket = 0; bucket < 256; ++bucket) {
    std::size_t size = next[bucket];
    next[bucket] = start;
    stop[bucket] = start += size;
  }
  for (std::size_t bucket = 0; bucket < 256; ++bucket) {
    while (next[bucket] < stop[bucket]) {
      AreaRecord& area = begin[next[bucket]];
      std::size_t home = bucket_of(area);
      if (home == bucket)
        ++next[bucket];
      else
        std::swap(area, begin[next[home]++]);
    }
  }
  for (std::size_t bucket = 0, from = 0; bucket < 256; from = stop[bucket++])
    group_by_name(begin + from, begin + stop[bucket], shift - 8);
}

void Warnings::report_areas(std::FILE* out) {
  // Grouped by message base, and within a group by tag. A tag seen before
  // repeats an area; each other tag of a group clashes with the group's
  // earliest.
  std::vector<AreaRecord>& areas = areas_;
  group_by_name(areas.data(), areas.data() + areas.size(), 56);
  // The clashes shown, the first in bone file order, and how many there are.
  std::vector<LinePair> clashes;
  std::uint64_t clash_count = 0;
  auto add_clash = [&](LinePair clash) {
    ++clash_count;
    if (clashes.size() == kMaxClashLines && clash.second > clashes.back().second) return;
    auto place = std::upper_bound(
        clashes.begin(), clashes.end(), clash,
        [](const LinePair& a, const LinePair& b) { return a.second < b.second; });
    clashes.insert(place, clash);
    if (clashes.size() > kMaxClashLines) clashes.pop_back();
  };
  std::vector<std::uint64_t> tag_lines;  // the first line of each tag of a group
  std::uint64_t repeats = 0;
  LinePair first_repeat{0, 0};
  Repeats& found = repeats_;
  for (auto group = areas.begin(); group != areas.end();) {
    auto next = std::find_if(group, areas.end(),
                             [&](const AreaRecord& area) { return area.name != group->name; });
    tag_lines.clear();
    for (auto tag = group; tag != next;) {
      auto tag_end = std::find_if(
          tag, next, [&](const AreaRecord& area) { return area.tag_hash != tag->tag_hash; });
      for (auto repeat = tag + 1; repeat != tag_end; ++repeat)
        if (++repeats == 1 || repeat->line < first_repeat.second)
          first_repeat = {tag->line, repeat->line};
      tag_lines.push_back(tag->line);
      tag = tag_end;
    }
    std::uint64_t earliest = *std::min_element(tag_lines.begin(), tag_lines.end());
    for (std::uint64_t line : tag_lines)
      if (line != earliest) add_clash({earliest, line});
    group = next;
  }
  // Areas are recorded for the repeats whenever a stage read them; message
  // bases clash only where a stage wrote them.
  if (names_by_ == Stage::kNone) {
    clashes.clear();
    clash_count = 0;
  }
  if (repeats > 0) {
    found.count = repeats;
    found.first_line = first_repeat.first;
    found.line = first_repeat.second;
  }
  std::size_t shown_clashes = clashes.size();

  // The tags of the lines named, read again from the bone file.
  std::map<std::uint64_t, std::string> tags;
  for (std::size_t i = 0; i < shown_clashes; ++i) tags[clashes[i].first], tags[clashes[i].second];
  if (repeats > 0) tags[found.first_line], tags[found.line];
  if (!tags.empty()) {
    if (std::FILE* file = open_for_reading(settings_.BONE)) {
      BoneReader bone(file);
      AreaEntry entry;
      std::uint64_t last = tags.rbegin()->first;
      while (bone.read_area_entry(entry) && entry.line <= last) {
        auto tag = tags.find(entry.line);
        if (tag != tags.end()) tag->second = entry.tag;
      }
    }
  }
  if (repeats > 0) {
    found.first_tag = tags[found.first_line];
    found.tag = tags[found.line];
  }
  if (found.count > 0)
    print_warning(out, "tags that repeat an earlier tag of the bone file, compared without "
                       "case as Squish and SqaFix compare them: " +
                           std::to_string(found.count) + ", first " + shown(found.tag) +
                           at_line(found.line) + " repeats " + shown(found.first_tag) +
                           at_line(found.first_line));
  auto area = [&](std::uint64_t line) { return shown(tags[line]) + at_line(line); };
  for (std::size_t i = 0; i < shown_clashes; ++i) {
    ShortName name;
    derive_tag8(tags[clashes[i].first], name);
    print_warning(out, "areas " + area(clashes[i].first) + " and " + area(clashes[i].second) +
                           " share the message base " + shown(settings_.SQPATH + std::string(name.tag8)));
  }
  if (clash_count > 0)
    print_warning(out, count_of(clash_count, "area") +
                           (clash_count == 1 ? " shares" : " share") +
                           " the message base of an earlier area" +
                           (clash_count > shown_clashes
                                ? " (the first " + std::to_string(shown_clashes) + " shown)"
                                : "") +
                           "; a run with --update gives each new area a base of its own");
}

void Warnings::report(std::FILE* out) {
  report_areas(out);
  auto summary = [&](const Summary& summary, const std::string& what,
                     const std::string& advice) {
    if (summary.count > 0)
      print_warning(out, what + ": " + std::to_string(summary.count) + ", first " +
                             summary.first + advice);
  };
  summary(eight_bit_tags_,
          "tags with bytes outside printable ASCII, which the other systems that match "
          "areas by tag may read in another code page",
          "");
  summary(left_out_of_tosser_files_,
          "areas left out of the Squish and SqaFix files because their tag has 64 "
          "characters or more, more than Squish reads of a word",
          "");
  summary(long_base_paths_,
          "message base paths of 64 characters or more in the Squish file, more than "
          "Squish reads of a word",
          "; use a shorter SQPATH");
  summary(sqafix_cuts_,
          "SqaFix descriptions cut so that their line has 8,189 characters, the most "
          "SqaFix reads",
          "");
  summary(long_sqafix_lines_,
          "SqaFix lines longer than 8,189 characters without their description, which "
          "SqaFix refuses with the whole file",
          "; shorten GROUP or FLAGS");
  summary(left_out_of_control_file_,
          "areas left out of MsgArea.Ctl because their Tag or MsgArea line would have "
          "120 characters or more, which the area compiler reads in pieces",
          "");
  summary(desc_cuts_,
          "Desc values cut so that their line has 119 characters, the most the area "
          "compiler reads as one line",
          "");
  summary(bad_short_names_,
          "short names that DOS cannot use as a file name (a device name, or a character "
          "DOS forbids)",
          "");
  if (bad_group_)
    print_warning(out, "GROUP " + shown(settings_.GROUP) +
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
  summary(husky_left_out_,
          "areas left out of the Husky file because their tag holds a backtick, \"[\" or "
          "a double quote, or is \"#\", which the reader would take for a command, a "
          "variable, a quoted tag or a comment",
          "");
  summary(husky_configured_,
          "areas that the Husky file or its includes configure already, not written "
          "again since the reader refuses a tag defined twice",
          "");
  summary(husky_brackets_,
          "Husky descriptions with \"[\", written \"[[]\" so that the reader takes no "
          "variable",
          "");
  summary(husky_quotes_,
          "Husky descriptions with a word that ends in a double quote, which would end the "
          "description; written as \"'\"",
          "");
  summary(husky_hashes_,
          "Husky descriptions with a lone \"#\", which would start a comment; written "
          "\"[#]\", which the reader reads as \"#\"",
          "");
  summary(husky_backticks_,
          "Husky descriptions with a backtick, which the reader would run as a command; "
          "written as \"'\"",
          "");
  summary(husky_blanks_,
          "Husky descriptions with tabs or runs of blanks, which the reader reads as one "
          "space; written so",
          "");
  summary(husky_carriage_returns_,
          "Husky descriptions with a carriage return, which the reader drops; written "
          "without it",
          "");
  for (const std::string& name : unread_includes_)
    print_warning(out, "the Husky file includes " + shown(name) +
                           ", which could not be read (or names a variable): tags it "
                           "configures may be written again");
  summary(maxareas_left_out_,
          "areas left out of the Maximus areas file because their tag and name, with the "
          "settings, would not fit the 960 bytes that the BBS's start-up holds of an area's "
          "strings even without a description; one such table makes start-up drop every area "
          "of the file",
          "");
  summary(maxareas_configured_,
          "areas whose tag or name the Maximus areas file holds already, not written again "
          "since the BBS reaches only the first area of a name",
          "");
  summary(maxareas_control_,
          "Maximus areas with a control byte in a value, written as a space", "");
  summary(maxareas_cuts_,
          "Maximus descriptions cut so that the area's strings fit the 960 bytes that the "
          "BBS's start-up holds of them",
          "");
  summary(maxareas_long_paths_,
          "Maximus message base paths of 120 characters or more, which start-up cuts or "
          "drops with the area",
          "; use a shorter SQPATH");
  if (maxareas_settings_control_)
    print_warning(out, "a value of DEFACS, MAXDIV, ORIGIN or DEFSTYLE holds a control byte, "
                       "written as a space in the Maximus areas file");
  if (maxareas_settings_long_line_)
    print_warning(out, "DEFACS, MAXDIV, ORIGIN or DEFSTYLE makes a line of the Maximus areas "
                       "file longer than the 4,095 bytes the BBS reads, and the BBS then "
                       "rejects the whole file");
  if (missing_division_)
    print_warning(out, "MAXDIV " + shown(settings_.MAXDIV) +
                           " is the key of no [[division]] of the Maximus areas file: the BBS "
                           "leaves the new areas out, and its editor moves them to the top "
                           "level");
  if (bad_origin_)
    print_warning(out, "ORIGIN " + shown(settings_.ORIGIN) +
                           " does not begin with two addresses, each \".\" or a network "
                           "address: the area compiler warns about every block and drops "
                           "the origin; write it as " +
                           shown(". . " + settings_.ORIGIN));
}
