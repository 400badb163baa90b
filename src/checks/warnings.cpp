#include "checks/warnings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "arealist/dos_names.h"
#include "checks/warning_text.h"
#include "ascii/letter_case.h"
#include "host/host_files.h"

namespace {

// Clash lines shown per run; the rest are counted.
constexpr std::size_t kMaxClashLines = 20;

// The short name in upper case, as DOS file names compare. It holds no NUL
// and at most eight bytes, so its bytes make a unique number.
std::uint64_t pack(std::string_view tag8) {
  std::uint64_t value = 0;
  std::memcpy(&value, tag8.data(), tag8.size() < 8 ? tag8.size() : 8);
  return upper_case_word(value);
}

// Two areas by their bone file lines.
struct LinePair {
  std::uint64_t first;
  std::uint64_t second;
};

}  // namespace

// Only areas that some file gets can repeat or share a message base; only
// those whose base some file names can have a name DOS cannot use.
void Warnings::add_record(const AreaEntry& entry, const ShortName& name) {
  if (!reach_.written(entry.tag)) return;
  if (entry.line > kLastRecordedLine) {
    records_.past_last_line = true;
    return;
  }
  records_.areas.push_back({pack(name.tag8),
                            static_cast<std::uint32_t>(upper_case_hash(entry.tag) >> 32),
                            static_cast<std::uint32_t>(entry.line)});
}

void Warnings::count_short_name(const AreaEntry& entry, std::string_view name) {
  if (!reach_.base_named(entry.tag)) return;
  if (!is_dos_file_name(name) && bad_short_names_.add())
    bad_short_names_.first = shown(name) + " of " + shown(entry.tag) + at_line(entry.line);
}

void Warnings::check_area(const AreaEntry& entry, const ShortName& name) {
  places_.add(entry);
  check_tag_bytes(entry);
  add_record(entry, name);
  count_short_name(entry, name.tag8);
  if (reach_.left_out_of_tosser_files(entry.tag)) leave_out_of_tosser_files(entry);
}

void Warnings::check_repeat(const AreaEntry& entry, std::uint64_t first_line,
                            std::string_view first_tag) {
  if (lists_.list_of_line(first_line) != entry.list) {
    if (++list_repeat_count_ <= kMaxClashLines)
      list_repeats_.push_back({entry.line, first_line, std::string(entry.tag)});
    return;
  }
  if (++repeats_.count > 1) return;
  repeats_.first_line = first_line;
  repeats_.line = entry.line;
  repeats_.first_tag = first_tag;
  repeats_.tag = entry.tag;
}

void Warnings::check_tag_bytes(const AreaEntry& entry) {
  bool printable = std::all_of(entry.tag.begin(), entry.tag.end(),
                               [](char c) { return c >= 0x21 && c <= 0x7E; });
  eight_bit_tags_.add_area(entry, !printable);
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

void Warnings::report_repeats_and_clashes(std::FILE* out) {
  // Grouped by message base, and within a group by tag. A tag seen before
  // repeats an area; each other tag of a group clashes with the group's
  // earliest.
  std::vector<AreaRecord>& areas = records_.areas;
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
  // Of each message base directory in a group, its earliest line.
  std::vector<std::pair<std::uint32_t, std::uint64_t>> earliest_of;
  auto directory_of = [this](std::uint64_t line) -> std::uint32_t {
    if (lists_.size() == 1) return 0;
    return lists_.base_directory(static_cast<std::uint32_t>(lists_.list_of_line(line)));
  };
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
    // Lists that keep their message bases in another directory share no
    // base with each other: each directory's earliest tag is clashed with.
    earliest_of.clear();
    for (std::uint64_t line : tag_lines) {
      std::uint32_t directory = directory_of(line);
      auto known = std::find_if(earliest_of.begin(), earliest_of.end(),
                                [&](const auto& earliest) { return earliest.first == directory; });
      if (known == earliest_of.end())
        earliest_of.emplace_back(directory, line);
      else
        known->second = std::min(known->second, line);
    }
    for (std::uint64_t line : tag_lines) {
      std::uint32_t directory = directory_of(line);
      for (const auto& [of, earliest] : earliest_of)
        if (of == directory && line != earliest) add_clash({earliest, line});
    }
    group = next;
  }
  // Areas are recorded for the repeats whenever a stage read them; message
  // bases clash only where a stage wrote them.
  if (!reach_.bases_named && !plan_decides_bases_) {
    clashes.clear();
    clash_count = 0;
  }
  if (repeats > 0) {
    found.count = repeats;
    found.first_line = first_repeat.first;
    found.line = first_repeat.second;
  }
  std::size_t shown_clashes = clashes.size();

  // The tags of the lines named, read back from the lists.
  std::map<std::uint64_t, std::string> tags;
  for (std::size_t i = 0; i < shown_clashes; ++i) tags[clashes[i].first], tags[clashes[i].second];
  if (repeats > 0) tags[found.first_line], tags[found.line];
  for (auto& [line, tag] : tags) tag = places_.tag_of(lists_, line);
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
                           " share the message base " +
                           shown(lists_[lists_.list_of_line(clashes[i].first)].settings->SQPATH +
                                 std::string(name.tag8)));
  }
  if (records_.past_last_line)
    print_warning(out, "tags that repeat and message bases that areas share are looked for up to "
                       "line " + std::to_string(kLastRecordedLine) + " of the bone file only");
  if (clash_count > 0)
    print_warning(out, count_of(clash_count, "area") +
                           (clash_count == 1 ? " shares" : " share") +
                           " the message base of an earlier area" +
                           (clash_count > shown_clashes
                                ? " (the first " + std::to_string(shown_clashes) + " shown)"
                                : "") +
                           "; a run with --update gives each new area a base of its own");
}

void Warnings::report_list_repeats(std::FILE* out) const {
  auto name = [this](std::uint64_t line) {
    std::size_t at = lists_.list_of_line(line);
    return escaped(lists_.name(at)) + " line " + std::to_string(line - lists_[at].lines_before);
  };
  for (const ListRepeat& repeat : list_repeats_)
    print_warning(out, shown(repeat.tag) + " of " + name(repeat.line) + " is also in " +
                           name(repeat.first_line) + ": set up from " +
                           escaped(lists_.name(lists_.list_of_line(repeat.first_line))) +
                           " only");
  if (list_repeat_count_ > list_repeats_.size())
    print_warning(out, count_of(list_repeat_count_, "area") +
                           " of a list that an earlier list has, the first " +
                           std::to_string(list_repeats_.size()) + " shown");
}

void Warnings::report_areas(std::FILE* out) {
  report_list_repeats(out);
  if (file_echo_lines_.count > 0)
    print_warning(out, "lines of a file echo list (Area TAG level flags description) in the bone "
                       "file, passed over as no message areas: " +
                           std::to_string(file_echo_lines_.count) + ", first " +
                           shown(file_echo_lines_.first_tag) +
                           at_line(file_echo_lines_.first_line));
  report_repeats_and_clashes(out);
  eight_bit_tags_.print(
      out,
      "tags with bytes outside printable ASCII, which the other systems that match areas by tag "
      "may read in another code page");
  left_out_of_tosser_files_.print(
      out,
      "areas left out of the Squish and SqaFix files because their tag has 64 characters or "
      "more, more than Squish reads of a word");
}

void Warnings::report_short_names(std::FILE* out) const {
  bad_short_names_.print(
      out,
      "short names that DOS cannot use as a file name (a device name, or a character DOS "
      "forbids)");
}
