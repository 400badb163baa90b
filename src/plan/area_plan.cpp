#include "plan/area_plan.h"

#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include "arealist/dos_names.h"
#include "arealist/tag8.h"
#include "configured/known_tags.h"
#include "ascii/letter_case.h"
#include "host/host_files.h"

namespace {

// The problem of a list, which the plan names for its message.
ReadProblem failed(AreaPlan& plan, const ListsReader& bone, ReadProblem problem) {
  plan.failed_list = bone.failed_path();
  return problem;
}

constexpr std::size_t kMaxNameLength = 8;

std::uint8_t bit(int file) { return static_cast<std::uint8_t>(1u << file); }

bool name_free(const std::string& sqpath, const std::string& name, const AreaTable& table) {
  return !name.empty() && !is_dos_device_name(name) && !table.base_in_use(sqpath + name);
}

// What the files configure, and with `descriptions`, what they hold; a
// file that cannot be read is marked so. The table reads the texts of each
// file back from it, as it does those of the lists.
void read_output_files(const Settings& settings, const Disk& disk,
                       const std::vector<Format*>& formats, AreaPlan& plan,
                       DescriptionCheck* descriptions) {
  std::vector<bool> unreadable;
  for (std::size_t file = 0; file < formats.size(); ++file) {
    const std::string& path = formats[file]->output(settings);
    bool exists = !path.empty() && disk.exists(path);
    errno = 0;
    std::FILE* existing = exists ? disk.open_for_reading(path) : nullptr;
    int error = errno;
    if (existing != nullptr) plan.table.sources().name(file, path);
    const DescriptionSink* each =
        exists && descriptions != nullptr ? descriptions->sink_of(plan.table, file) : nullptr;
    int index = static_cast<int>(file);
    if (exists && (existing == nullptr ||
                   !formats[file]->read_configured(settings, disk, existing, plan.table, index,
                                                   each))) {
      plan.files[file].read_failed = true;
      plan.files[file].why = existing != nullptr ? formats[file]->why_unread()
                             : error != 0        ? why_unreadable(error)
                                                 : std::string();
    }
    unreadable.push_back(!exists || plan.files[file].read_failed);
  }
  if (descriptions != nullptr) descriptions->files_read(unreadable);
}

// A text that could not be read back where it was found: its file changed
// while the plan read it, and nothing decided from it holds. A list fails
// the plan; an output file leaves every file as it is.
ReadProblem check_sources(const BoneLists& lists, AreaPlan& plan) {
  std::optional<std::size_t> broken = plan.table.broken_source();
  if (!broken) return ReadProblem::kNone;
  if (*broken >= AreaTable::kFirstList) {
    plan.failed_list = lists[*broken - AreaTable::kFirstList].path;
    return ReadProblem::kCannotRead;
  }
  for (FilePlan& state : plan.files) state.read_failed = true;
  return ReadProblem::kNone;
}

// A new area that files it is new to hold commented out.
void note_commented(const AreaTable& table, const AreaEntry& entry, const BoneLists& lists,
                    std::uint8_t new_files, UpdateReport& report) {
  UpdateReport::Commented commented{std::string(entry.tag), lists[entry.list].config, {}};
  for (int file = 0; file < AreaTable::kMostFiles; ++file)
    if ((new_files & bit(file)) != 0)
      if (std::uint64_t line = table.commented_line(file, entry.tag); line != 0)
        commented.places.emplace_back(static_cast<std::size_t>(file), line);
  if (!commented.places.empty()) report.commented.push_back(std::move(commented));
}

// Marks each KEEP pattern of the lists that matches an area a file holds.
void mark_kept(const BoneLists& lists, const AreaTable& table, UpdateReport& report) {
  report.keeps_held.resize(lists.size());
  std::size_t left = 0;
  for (std::size_t list = 0; list < lists.size(); ++list) {
    report.keeps_held[list].assign(lists[list].settings->KEEP.size(), false);
    left += lists[list].settings->KEEP.size();
  }
  for (std::size_t index = 0; left > 0 && index < table.size(); ++index) {
    const AreaTable::Area& area = table.at(index);
    if (area.files == 0) continue;
    std::string_view tag = table.tag(area);
    for (std::size_t list = 0; list < lists.size(); ++list) {
      const std::vector<std::string>& keep = lists[list].settings->KEEP;
      for (std::size_t at = 0; at < keep.size(); ++at) {
        if (report.keeps_held[list][at] || !tag_matches(keep[at], tag)) continue;
        report.keeps_held[list][at] = true;
        --left;
      }
    }
  }
}

// The first numbers of the lists that number their areas, when there are
// several: each list then numbers its new areas within its block. None
// for one such list, which numbers on from the highest number of all.
std::vector<std::int32_t> block_starts(const BoneLists& lists) {
  std::vector<std::int32_t> starts;
  for (std::size_t list = 0; list < lists.size(); ++list)
    if (lists[list].settings->numbered) starts.push_back(lists[list].settings->num1);
  if (starts.size() < 2) starts.clear();
  return starts;
}

// The number of a new area of `list` in a run of blocks: the next of its
// block, else, with the list's block full, one past the highest of all,
// which the plan notes once per list.
std::int32_t number_in_block(const BoneLists& lists, std::uint32_t list, NumberBlocks& numbers,
                             AreaPlan& plan) {
  std::int32_t start = lists[list].settings->num1;
  std::optional<std::int32_t> number = numbers.next_in(start);
  if (!number) {
    number = numbers.next_after_all(start);
    AreaPlan::FullBlock& full = plan.full_blocks[list];
    if (full.areas++ == 0) {
      full.first = start;
      full.last = *numbers.last_of(start);
      full.numbered_from = *number;
    }
  }
  numbers.add(*number);
  return *number;
}

// The first number of each list, by list.
std::vector<std::int32_t> list_first_numbers(const BoneLists& lists) {
  std::vector<std::int32_t> firsts;
  for (std::size_t list = 0; list < lists.size(); ++list) firsts.push_back(lists[list].settings->num1);
  return firsts;
}

}  // namespace

void set_plain_numbers(const Settings& settings, const BoneLists& lists, AreaPlan& plan) {
  for (FilePlan& file : plan.files) file.numbers = NewNumbers(settings.num1, list_first_numbers(lists));
}

std::string BaseNameSearch::free_name(const std::string& sqpath, const std::string& tag8,
                                      const AreaTable& table) {
  std::uint64_t first = 1;  // of the numbers of `digits` digits
  for (std::size_t digits = 1;; ++digits, first *= 10) {
    std::size_t suffix = 1 + digits;
    std::size_t kept = suffix < kMaxNameLength ? kMaxNameLength - suffix : 0;
    std::string stem = tag8.substr(0, kept);
    // Names compare without case, in each directory.
    std::string key = upper_case(sqpath);
    key += '\0';
    key += upper_case(stem);
    key += '\0';
    key += std::to_string(digits);
    std::uint64_t& next = next_[key];
    for (next = std::max(next, first); next < first * 10; ++next) {
      std::string name = stem + '~' + std::to_string(next);
      if (name_free(sqpath, name, table)) {
        ++next;
        return name;
      }
    }
  }
}

void plan_listed_area(const BoneLists& lists, const AreaEntry& entry, bool chosen,
                      AreaPlan& plan, Warnings& warnings) {
  // Each tag lies in its list, where the table reads it back.
  std::size_t source = AreaTable::kFirstList + entry.list;
  if (!plan.table.sources().named(source))
    plan.table.sources().share(source, lists.opened_text(entry.list));
  AreaTable::Area& area =
      plan.table.area_of_line(entry.tag, FoundText(entry.text, entry.text_at), source);
  if (area.first_line != 0) {
    if (chosen) warnings.check_repeat(entry, area.first_line, plan.table.tag(area));
    return;
  }
  area.first_line = entry.line;
  area.chosen = chosen;
}

ReadProblem plan_update(const Settings& settings, const BoneLists& lists,
                        const std::vector<Format*>& formats, AreaPlan& plan, Warnings& warnings,
                        DescriptionCheck* descriptions, UpdateReport* report) {
  plan.update = true;
  for (FilePlan& file : plan.files) file.update = true;
  if (report != nullptr) report->new_areas.assign(lists.size(), {});
  const std::size_t listed = plan.table.size();
  plan.table.set_number_blocks(block_starts(lists));
  read_output_files(settings, lists.disk(), formats, plan, descriptions);
  const std::int32_t first_number = plan.table.numbers().next_after_all(settings.num1);
  NumberBlocks numbers = plan.table.numbers();
  plan.full_blocks.assign(lists.size(), {});

  AreaEntry entry;
  std::string line;
  std::uint32_t list_at = 0;
  ShortName name;
  BaseNameSearch free_names;
  // A file whose new areas take numbers that another file's areas take too.
  bool share_numbers = false;
  for (const Format* format : formats)
    share_numbers |= format->takes_block_numbers() && !format->output(settings).empty();
  std::int32_t next_block_number = first_number;
  // The numbers given to the new areas of each numbered file, by line.
  std::vector<std::pair<std::uint64_t, std::int32_t>> given[AreaTable::kMostFiles];
  // A new area gets a base of its own when a file names it.
  const std::vector<const Format*> naming_bases = formats_written(settings, formats, true);
  // The last listed area has the highest first line.
  if (listed > 0) plan.lines_to_write.assign(plan.table.at(listed - 1).first_line + 1, 0);
  for (std::size_t index = 0; index < listed; ++index) {
    AreaTable::Area& area = plan.table.at(index);
    if (!area.chosen) continue;
    // The entry of its first line, read back from the list; a list that
    // changed is told by the check of the sources below.
    if (!plan.table.listed_entry(area, lists, false, line, entry)) continue;
    const Settings& list = lists.settings_of(entry);
    std::uint8_t new_files = 0;  // of those the run writes
    std::uint8_t left_out = 0;   // of those, the ones whose reader cannot take it
    std::uint8_t numbering = 0;  // of those, the ones that number it
    // The number of its block, or the next that the file that gives the
    // numbers gives it, which every file that numbers it takes.
    std::optional<std::int32_t> number;
    bool left_out_of_tossers = false;
    for (std::size_t file = 0; file < formats.size(); ++file) {
      Format& format = *formats[file];
      FilePlan& state = plan.files[file];
      int index = static_cast<int>(file);
      bool set = !format.output(settings).empty();
      if ((area.files & bit(index)) != 0) continue;  // it has the area already
      if (!format.takes(list, entry.tag)) {
        if (set) left_out |= bit(index);
        if (set) format.plan_leaves_out(entry);
        if (set && format.reads_tosser_words()) left_out_of_tossers = true;
      } else {
        ++state.new_areas;
        plan.lines_to_write[entry.line] |= bit(index);
        if (set) new_files |= bit(index);
        bool numbers_it = set && list.numbered &&
                          (format.gives_block_numbers(list) || format.takes_block_numbers());
        if (numbers_it) numbering |= bit(index);
        if (numbers.has_blocks()) {
          // The first file that numbers the area gives it the number of
          // its block, which the other takes too; an area that MsgArea.Ctl
          // numbers already keeps its number.
          if (numbers_it && !area.numbered && !number)
            number = number_in_block(lists, entry.list, numbers, plan);
        } else if (share_numbers && set && format.gives_block_numbers(list)) {
          // A later list numbers on, from its own first number at the
          // earliest, as the file that gives the numbers does.
          if (entry.list != list_at) next_block_number = std::max(next_block_number, list.num1);
          list_at = entry.list;
          number = next_block_number;
          next_block_number = static_cast<std::int32_t>(
              static_cast<std::uint32_t>(next_block_number) + 1u);
        }
      }
    }
    if (left_out_of_tossers) warnings.leave_out_of_tosser_files(entry);
    if (new_files != 0) warnings.check_tag_bytes(entry);
    for (std::size_t file = 0; file < formats.size(); ++file) {
      if ((numbering & bit(static_cast<int>(file))) == 0) continue;
      // A file that takes the numbers of another takes the one that file
      // names the area by, unless it names another area so.
      if (number)
        given[file].emplace_back(entry.line, *number);
      else if (formats[file]->takes_block_numbers() && area.numbered &&
               !formats[file]->number_named(area.number))
        given[file].emplace_back(entry.line, area.number);
    }
    // The reading for the stages gives the bases of new entries from the
    // table's copies.
    if (plan.lines_to_write[entry.line] != 0) plan.table.keep_base(area);
    if (report != nullptr && new_files != 0) {
      report->add(report->new_areas[entry.list], new_files, left_out, entry.tag);
      note_commented(plan.table, entry, lists, new_files, *report);
    }
    if (area.base != AreaTable::kNoBase || !taken_by_one_of(naming_bases, list, entry.tag))
      continue;
    derive_tag8(entry.tag, name);
    std::string base_name(name.tag8);
    if (!name_free(list.SQPATH, base_name, plan.table))
      base_name = free_names.free_name(list.SQPATH, std::string(name.tag8), plan.table);
    warnings.check_new_base_name(entry, base_name);
    plan.table.set_base(area, list.SQPATH + base_name);
  }
  // The file that gives the numbers runs on from the highest in use, each
  // list from its first number at the earliest; the one that takes them
  // numbers the areas it alone gets past every number given.
  const std::int32_t first_after_blocks =
      numbers.has_blocks() ? numbers.next_after_all(first_number) : next_block_number;
  for (std::size_t file = 0; file < formats.size(); ++file) {
    if (formats[file]->takes_block_numbers())
      plan.files[file].numbers = NewNumbers(first_after_blocks);
    else
      plan.files[file].numbers = NewNumbers(first_number, list_first_numbers(lists));
    for (const auto& [line, number] : given[file]) plan.files[file].numbers.give(line, number);
  }

  // The areas that no list lists, of the networks the lists keep or that a
  // pattern of the run chooses, but those that SKIP or KEEP lines name.
  if (report != nullptr) mark_kept(lists, plan.table, *report);
  for (std::size_t index = listed; report != nullptr && index < plan.table.size(); ++index) {
    const AreaTable::Area& area = plan.table.at(index);
    if (area.first_line != 0 || area.files == 0) continue;
    std::string_view tag = plan.table.tag(area);
    bool passed_over = false;
    for (std::size_t list = 0; list < lists.size() && !passed_over; ++list)
      passed_over = skips(*lists[list].settings, tag) || keeps(*lists[list].settings, tag);
    if (passed_over) continue;
    bool chosen = false;
    for (UpdateReport::UnmatchedPattern& unmatched : report->unmatched)
      if (tag_matches(unmatched.pattern, tag)) chosen = unmatched.held = true;
    if (!chosen && !keeps_area(lists, plan.table.base(area), area.group)) continue;
    report->add(report->dropped, area.files, 0, tag);
  }
  // The stages look up only the lists' lines; the files they replace are
  // not held open.
  for (std::size_t file = 0; file < formats.size(); ++file) plan.table.sources().forget(file);
  return check_sources(lists, plan);
}

bool keeps_area(const BoneLists& lists, std::string_view base, char group) {
  for (std::size_t at = 0; at < lists.size(); ++at) {
    const Settings& list = *lists[at].settings;
    if (!base.empty() && base.size() >= list.SQPATH.size() &&
        same_letters(base.substr(0, list.SQPATH.size()), list.SQPATH))
      return true;
    if (base.empty() && group != 0 && list.GROUP.size() == 1 &&
        upper_case(std::string(1, group)) == upper_case(list.GROUP))
      return true;
  }
  return false;
}

ReadProblem plan_append(const Settings& settings, const BoneLists& lists,
                        const std::vector<Format*>& formats, const AreaChoice& choice,
                        RepeatedTags* repeats, AreaPlan& plan) {
  ListsReader bone(lists, &choice);
  if (ReadProblem problem = bone.open(); problem != ReadProblem::kNone)
    return failed(plan, bone, problem);
  AreaEntry entry;
  // A file that never gets a tag twice, nor one it has: its stage itself
  // reports what it finds in it.
  std::vector<KnownTags> known;
  for (std::size_t at = 0; at < formats.size(); ++at) known.emplace_back(repeats != nullptr);
  for (std::size_t at = 0; at < formats.size(); ++at)
    if (formats[at]->keeps_each_tag_once() && !formats[at]->output(settings).empty())
      formats[at]->read_known_tags(settings, lists.disk(), known[at]);
  // The repeats are marked as the reading for the stages marks them; a
  // list read otherwise than when its repeats were found may hold one
  // unseen.
  ListDigest digest;
  while (bone.read_area_entry(entry)) {
    if (repeats != nullptr) {
      std::uint32_t hash = RepeatedTags::hash_of(entry.tag);
      digest.add(entry.line, hash);
      entry.repeats = repeats->repeats(entry, hash);
    }
    for (std::size_t at = 0; at < formats.size(); ++at) {
      FilePlan& state = plan.files[at];
      bool once = formats[at]->keeps_each_tag_once();
      KnownTags::Seen seen = once ? known[at].see(entry) : KnownTags::Seen::kNew;
      if (formats[at]->takes(lists.settings_of(entry), entry.tag) &&
          seen == KnownTags::Seen::kNew)
        ++state.new_areas;
    }
  }
  set_plain_numbers(settings, lists, plan);
  bool changed = repeats != nullptr && !(digest == repeats->digest());
  if (bone.problem() != ReadProblem::kNone) return failed(plan, bone, bone.problem());
  return changed ? failed(plan, bone, ReadProblem::kCannotRead) : ReadProblem::kNone;
}
