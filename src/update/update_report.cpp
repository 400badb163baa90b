/*
 * Turns the results of an update into notes for the sysop. add_descriptions merges the files'
 * changes into one entry per distinct change, with a bit for each file that has it, and orders
 * them by line. print_update_report then writes the new areas by list, the dropped areas and the
 * differing descriptions, skipping a part that has nothing. It counts on that line order to tell
 * areas apart, so the merging must come first.
 */
#include "update/update_report.h"

#include <algorithm>
#include <functional>

#include "checks/warning_text.h"

namespace {

// The names of the files of `bits`: "a, b".
std::string files_of(std::uint8_t bits, const std::vector<std::string>& files) {
  std::string names;
  // Bit 0 stands for the first file: bits 5 with the files a, b and c give "a, c".
  for (std::size_t file = 0; file < files.size(); ++file)
    if ((bits >> file & 1u) != 0) names += (names.empty() ? "" : ", ") + escaped(files[file]);
  return names;
}

// A tag as the report names it, cut after 60 bytes ("..."): a list may
// hold tags of any length.
std::string tag_text(std::string_view tag) {
  constexpr std::size_t kMostShown = 60;
  if (tag.size() <= kMostShown) return escaped(tag);
  // Cut before escaping, so that the cut cannot split an escape sequence; the limit is on the
  // tag's own bytes, not on the escaped text.
  return escaped(tag.substr(0, kMostShown)) + "...";
}

// The names, each with what sets it apart, and how many more there are.
std::string named_list(const UpdateReport::Names& names,
                       const std::function<std::string(const UpdateReport::Named&)>& apart) {
  std::string text;
  for (const UpdateReport::Named& named : names.named)
    text += (text.empty() ? "" : ", ") + tag_text(named.tag) + apart(named);
  // `count` may exceed the names kept: 12 with three names ends in ", and 9 more".
  if (names.count > names.named.size())
    text += ", and " + std::to_string(names.count - names.named.size()) + " more";
  return text;
}

std::string change_text(const UpdateReport::Description& described,
                        const std::vector<std::string>& files) {
  // Descriptions differ anywhere, so more of them is shown than of a tag.
  constexpr std::size_t kMostShown = 200;
  const DescriptionChange& change = described.change;
  return tag_text(change.tag) + " " + shown(change.held, kMostShown) + " -> " +
         shown(change.written, kMostShown) + " (" + files_of(described.files, files) + ")";
}

}  // namespace

void add_descriptions(UpdateReport& report, const std::vector<DescriptionChanges>& changes,
                      std::uint64_t differing) {
  std::vector<UpdateReport::Description>& described = report.described;
  for (std::size_t file = 0; file < changes.size(); ++file) {
    for (const DescriptionChange& change : changes[file].shown) {
      auto same = std::find_if(described.begin(), described.end(), [&](const auto& other) {
        return other.change.line == change.line && other.change.held == change.held &&
               other.change.written == change.written;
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
  // Taken from the caller and not from the size of `described`, which may have been cut and may
  // hold an area more than once.
  report.descriptions = differing;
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
      // An area refused by one file and held by another reads " (not in a: its reader cannot take
      // it; already in b)".
      if (named.left_out != 0)
        apart = "not in " + files_of(named.left_out, files) + ": its reader cannot take it";
      if (named.held != 0)
        apart += (apart.empty() ? "" : "; ") + std::string("already in ") +
                 files_of(named.held, files);
      return apart.empty() ? apart : " (" + apart + ")";
    });
    print_note(out, text);
  }
  if (report.dropped.count > 0)
    print_note(out, count_of(report.dropped.count, "area") +
                        " that no list lists any longer; nothing is removed: " +
                        named_list(report.dropped, [&](const UpdateReport::Named& named) {
                          // An area held by all the files of the run needs no names after it; they
                          // set apart one that only some hold.
                          return named.held == run_files
                                     ? std::string()
                                     : " (" + files_of(named.held, files) + " only)";
                        }));
  // One area can still have two entries, when its files hold different texts, and then takes the
  // longer form below.
  if (report.descriptions == 1 && report.described.size() == 1) {
    print_note(out, "1 description differs from the list: " +
                        change_text(report.described.front(), files));
  } else if (report.descriptions > 0) {
    // One area may differ in each file in its own way: a line each.
    print_note(out, count_of(report.descriptions, "area") +
                        " whose description differs from the list:");
    std::uint64_t areas_named = 0;
    for (std::size_t at = 0; at < report.described.size(); ++at) {
      const UpdateReport::Description& described = report.described[at];
      if (at == 0 || report.described[at - 1].change.line != described.change.line) ++areas_named;
      print_note(out, "  " + change_text(described, files));
    }
    if (report.descriptions > areas_named)
      print_note(out, "  and " + count_of(report.descriptions - areas_named, "area") + " more");
  }
}
