#include "plan/update_report.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "checks/warning_text.h"

namespace {

// The names of the files of `bits`: "a, b".
std::string files_of(std::uint8_t bits, const std::vector<std::string>& files) {
  std::string names;
  for (std::size_t file = 0; file < files.size(); ++file)
    if ((bits >> file & 1u) != 0) names += (names.empty() ? "" : ", ") + escaped(files[file]);
  return names;
}

// The same as "a and b", "a, b and c".
std::string files_in_words(std::uint8_t bits, const std::vector<std::string>& files) {
  std::vector<std::string> named;
  for (std::size_t file = 0; file < files.size(); ++file)
    if ((bits >> file & 1u) != 0) named.push_back(escaped(files[file]));
  std::string text;
  for (std::size_t at = 0; at < named.size(); ++at)
    text += (at == 0 ? "" : at + 1 == named.size() ? " and " : ", ") + named[at];
  return text;
}

// A tag as the report names it, cut after 60 bytes ("..."): a list may
// hold tags of any length.
std::string tag_text(std::string_view tag) {
  constexpr std::size_t kMostShown = 60;
  if (tag.size() <= kMostShown) return escaped(tag);
  return escaped(tag.substr(0, kMostShown)) + "...";
}

// The names, and how many more there are.
std::string named_list(const UpdateReport::Names& names) {
  std::string text;
  for (const std::string& tag : names.named) text += (text.empty() ? "" : ", ") + tag_text(tag);
  if (names.count > names.named.size())
    text += ", and " + std::to_string(names.count - names.named.size()) + " more";
  return text;
}

// The new areas of one group, after the name of their list when the run
// reads several: "2 new areas: A, B", or where they are not new to every
// file of the run, "new to b: 2 areas: A, B", with the files whose reader
// cannot take them.
std::string new_areas_text(const UpdateReport::Group& group, const std::vector<std::string>& files,
                           std::uint8_t run_files) {
  std::string left_out;
  if (group.left_out != 0)
    left_out = "not in " + files_in_words(group.left_out, files) + ", whose " +
               (std::popcount(group.left_out) > 1 ? "readers" : "reader") + " cannot take " +
               (group.names.count > 1 ? "them" : "it");
  std::string text;
  if ((group.files | group.left_out) == run_files)
    text = count_of(group.names.count, "new area") + (left_out.empty() ? "" : " " + left_out);
  else
    text = "new to " + files_in_words(group.files, files) + ": " +
           count_of(group.names.count, "area") + (left_out.empty() ? "" : " (" + left_out + ")");
  return text + ": " + named_list(group.names);
}

// The groups in the order told: the areas of every file first.
std::vector<const UpdateReport::Group*> in_order(const std::vector<UpdateReport::Group>& groups,
                                                 std::uint8_t run_files) {
  std::vector<const UpdateReport::Group*> ordered;
  for (const UpdateReport::Group& group : groups) ordered.push_back(&group);
  std::stable_partition(ordered.begin(), ordered.end(), [&](const UpdateReport::Group* group) {
    return group->files == run_files;
  });
  return ordered;
}

std::string change_text(const UpdateReport::Description& described,
                        const std::vector<std::string>& files) {
  // Descriptions differ anywhere, so more of them is shown than of a tag.
  constexpr std::size_t kMostShown = 200;
  const DescriptionChange& change = described.change;
  return tag_text(change.tag) + " " + shown(change.in_file, kMostShown) + " -> " +
         shown(change.written, kMostShown) + " (" + files_of(described.files, files) + ")";
}

// The changes that `chosen` picks, of `areas` areas: one line for one,
// else a line for each change and the count of those not named. "1
// description `one`: ...", "2 areas whose description `many`:".
void print_changes(std::FILE* out, const std::vector<UpdateReport::Description>& all,
                   std::uint64_t areas, const std::vector<std::string>& files,
                   const std::string& one, const std::string& many,
                   const std::function<bool(const UpdateReport::Description&)>& chosen) {
  std::vector<const UpdateReport::Description*> named;
  for (const UpdateReport::Description& described : all)
    if (chosen(described)) named.push_back(&described);
  if (areas == 1 && named.size() == 1) {
    print_wrapped(out, "1 description " + one + ": " + change_text(*named.front(), files));
    return;
  }
  if (areas == 0) return;
  // One area may differ in each file in its own way: a line each.
  print_note(out, count_of(areas, "area") + " whose description " + many + ":");
  std::uint64_t areas_named = 0;
  for (std::size_t at = 0; at < named.size(); ++at) {
    if (at == 0 || named[at - 1]->change.line != named[at]->change.line) ++areas_named;
    print_wrapped(out, "  " + change_text(*named[at], files));
  }
  if (areas > areas_named)
    print_note(out, "  and " + count_of(areas - areas_named, "area") + " more");
}

// The entries whose description the list has changed and that their file
// did not take, each with why.
void print_not_taken(std::FILE* out, const UpdateReport& report,
                     const std::vector<std::string>& files) {
  if (report.not_taken == 0) return;
  std::vector<std::string> lines;
  std::uint64_t entries_named = 0;
  for (const UpdateReport::Description& described : report.described) {
    if (described.change.taken) continue;
    entries_named += static_cast<std::uint64_t>(std::popcount(described.files));
    lines.push_back(tag_text(described.change.tag) + " (" + files_of(described.files, files) +
                    "): " + described.change.not_taken);
  }
  if (report.not_taken == 1 && lines.size() == 1) {
    print_wrapped(out, "1 description that the list changed is left as it was: " + lines.front());
    return;
  }
  print_note(out, count_of(report.not_taken, "description") +
                      " that the list changed left as they were:");
  for (const std::string& line : lines) print_wrapped(out, "  " + line);
  if (report.not_taken > entries_named)
    print_note(out, "  and " + std::to_string(report.not_taken - entries_named) + " more");
}

}  // namespace

void UpdateReport::add(std::vector<Group>& groups, std::uint8_t files, std::uint8_t left_out,
                       std::string_view tag) const {
  auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& group) {
    return group.files == files && group.left_out == left_out;
  });
  if (same == groups.end()) same = groups.insert(groups.end(), {files, left_out, {}});
  if (name_every || same->names.named.size() < kMostNamed) same->names.named.emplace_back(tag);
  ++same->names.count;
}

void add_descriptions(UpdateReport& report, const std::vector<DescriptionChanges>& changes,
                      std::uint64_t differing, std::uint64_t taken) {
  std::vector<UpdateReport::Description>& described = report.described;
  for (std::size_t file = 0; file < changes.size(); ++file) {
    report.not_taken += changes[file].count - changes[file].taken;
    for (const DescriptionChange& change : changes[file].shown) {
      auto same = std::find_if(described.begin(), described.end(), [&](const auto& other) {
        return other.change.line == change.line && other.change.in_file == change.in_file &&
               other.change.written == change.written &&
               other.change.taken == change.taken && other.change.not_taken == change.not_taken;
      });
      if (same != described.end())
        same->files = static_cast<std::uint8_t>(same->files | 1u << file);
      else
        described.push_back({change, static_cast<std::uint8_t>(1u << file)});
    }
  }
  std::stable_sort(described.begin(), described.end(), [](const auto& a, const auto& b) {
    return a.change.line < b.change.line;
  });
  // Each file gave its first changes; the run's first are among them.
  if (!report.name_every && described.size() > UpdateReport::kMostNamed)
    described.resize(UpdateReport::kMostNamed);
  report.descriptions = differing;
  report.taken = taken;
}

void print_update_report(std::FILE* out, const UpdateReport& report, const BoneLists& lists,
                         const std::vector<std::string>& files, std::uint8_t run_files) {
  for (std::size_t list = 0; list < report.new_areas.size(); ++list) {
    std::string of_list =
        lists.size() > 1 || lists.name(list) != lists[list].path ? escaped(lists.name(list)) + ": " : "";
    for (const UpdateReport::Group* group : in_order(report.new_areas[list], run_files))
      print_wrapped(out, of_list + new_areas_text(*group, files, run_files));
  }
  for (const UpdateReport::Commented& commented : report.commented) {
    std::string places;
    for (std::size_t at = 0; at < commented.places.size(); ++at)
      places += (at == 0 ? "" : at + 1 == commented.places.size() ? " and " : ", ") +
                escaped(files[commented.places[at].first]) + " line " +
                std::to_string(commented.places[at].second);
    print_wrapped(out, tag_text(commented.tag) + ", commented out in " + places +
                           ", is added again; a line \"SKIP " + escaped(commented.tag) + "\"" +
                           (commented.config.empty() ? "" : " in " + escaped(commented.config)) +
                           " leaves it out");
  }
  // One line for every area no longer listed, the names of those that not
  // every file holds after the files that hold them.
  std::uint64_t dropped = 0;
  std::string names;
  for (const UpdateReport::Group* group : in_order(report.dropped, run_files)) {
    dropped += group->names.count;
    if (!names.empty()) names += "; ";
    if (group->files != run_files) names += "in " + files_in_words(group->files, files) + " only: ";
    names += named_list(group->names);
  }
  if (dropped > 0)
    print_wrapped(out, count_of(dropped, "area") + " that no list lists any longer; nothing is "
                                                   "removed: " + names);
  if (report.taking == UpdateReport::Taking::kNo) {
    print_changes(out, report.described, report.descriptions, files, "differs from the list",
                  "differs from the list", [](const UpdateReport::Description&) { return true; });
    return;
  }
  bool would = report.taking == UpdateReport::Taking::kWouldBe;
  print_changes(out, report.described, report.taken, files,
                would ? "would be taken from the list" : "taken from the list",
                would ? "would be taken from the list" : "is taken from the list",
                [](const UpdateReport::Description& described) { return described.change.taken; });
  print_not_taken(out, report, files);
}
