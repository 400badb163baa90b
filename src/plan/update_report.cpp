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

// A tag as the report names it, cut after 60 bytes ("..."): a list may
// hold tags of any length.
std::string tag_text(std::string_view tag) {
  constexpr std::size_t kMostShown = 60;
  if (tag.size() <= kMostShown) return escaped(tag);
  return escaped(tag.substr(0, kMostShown)) + "...";
}

// The names, each with what sets it apart, and how many more there are.
std::string named_list(const UpdateReport::Names& names,
                       const std::function<std::string(const UpdateReport::Named&)>& apart) {
  std::string text;
  for (const UpdateReport::Named& named : names.named)
    text += (text.empty() ? "" : ", ") + tag_text(named.tag) + apart(named);
  if (names.count > names.named.size())
    text += ", and " + std::to_string(names.count - names.named.size()) + " more";
  return text;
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
    print_note(out, "1 description " + one + ": " + change_text(*named.front(), files));
    return;
  }
  if (areas == 0) return;
  // One area may differ in each file in its own way: a line each.
  print_note(out, count_of(areas, "area") + " whose description " + many + ":");
  std::uint64_t areas_named = 0;
  for (std::size_t at = 0; at < named.size(); ++at) {
    if (at == 0 || named[at - 1]->change.line != named[at]->change.line) ++areas_named;
    print_note(out, "  " + change_text(*named[at], files));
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
    print_note(out, "1 description that the list changed is left as it was: " + lines.front());
    return;
  }
  print_note(out, count_of(report.not_taken, "description") +
                      " that the list changed left as they were:");
  for (const std::string& line : lines) print_note(out, "  " + line);
  if (report.not_taken > entries_named)
    print_note(out, "  and " + std::to_string(report.not_taken - entries_named) + " more");
}

}  // namespace

void add_descriptions(UpdateReport& report, const std::vector<DescriptionChanges>& changes,
                      std::uint64_t differing, std::uint64_t taken) {
  std::vector<UpdateReport::Description>& described = report.described;
  for (std::size_t file = 0; file < changes.size(); ++file) {
    report.not_taken += changes[file].count - changes[file].taken;
    for (const DescriptionChange& change : changes[file].shown) {
      auto same = std::find_if(described.begin(), described.end(), [&](const auto& other) {
        return other.change.line == change.line && other.change.in_file == change.in_file &&
               other.change.written == change.written &&
               other.change.taken == change.taken && other.change.not_taken == change.not_taken &&
               other.change.has_one == change.has_one;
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
    const UpdateReport::Names& names = report.new_areas[list];
    if (names.count == 0) continue;
    std::string text = lists.size() > 1 ? escaped(lists[list].path) + ": " : "";
    text += count_of(names.count, "new area") + ": ";
    text += named_list(names, [&](const UpdateReport::Named& named) {
      std::string apart;
      if (named.left_out != 0)
        apart = "not in " + files_of(named.left_out, files) + ": its reader cannot take it";
      if (named.in_files != 0)
        apart += (apart.empty() ? "" : "; ") + std::string("already in ") +
                 files_of(named.in_files, files);
      return apart.empty() ? apart : " (" + apart + ")";
    });
    print_note(out, text);
  }
  if (report.dropped.count > 0)
    print_note(out, count_of(report.dropped.count, "area") +
                        " that no list lists any longer; nothing is removed: " +
                        named_list(report.dropped, [&](const UpdateReport::Named& named) {
                          return named.in_files == run_files
                                     ? std::string()
                                     : " (" + files_of(named.in_files, files) + " only)";
                        }));
  if (report.taking == UpdateReport::Taking::kNo) {
    print_changes(out, report.described, report.descriptions, files, "differs from the list",
                  "differs from the list", [](const UpdateReport::Description& described) {
                    return described.change.has_one;
                  });
    return;
  }
  bool would = report.taking == UpdateReport::Taking::kWouldBe;
  print_changes(out, report.described, report.taken, files,
                would ? "would be taken from the list" : "taken from the list",
                would ? "would be taken from the list" : "is taken from the list",
                [](const UpdateReport::Description& described) { return described.change.taken; });
  print_not_taken(out, report, files);
}
