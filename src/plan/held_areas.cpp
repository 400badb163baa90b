/*
 * Counts, for a plain run, how many listed areas the output files hold already, and warns that
 * appending would repeat them. The configured areas are first read into one table, with a bit in
 * `read_` for each file read to its end. Each list entry is then looked up there by tag and adds
 * to the count of each such file that takes it. The warnings print those counts, so they come
 * last.
 */
#include "plan/held_areas.h"

#include "checks/warning_text.h"

void HeldAreas::read(const Settings& settings, const Disk& disk,
                     const std::vector<Format*>& formats, const std::vector<bool>& files) {
  formats_.assign(formats.begin(), formats.end());
  for (std::size_t file = 0; file < formats.size(); ++file) {
    const std::string& path = formats[file]->output(settings);
    if (!files[file] || formats[file]->keeps_each_tag_once()) continue;
    std::FILE* existing = disk.open_for_reading(path);
    if (existing == nullptr) continue;
    table_.sources().name(file, path);
    int index = static_cast<int>(file);
    // Taken before the reader adds anything, so that a failed read can be undone back to this
    // point.
    AreaTable::Mark mark = table_.mark();
    // What is read of a file that fails is not counted.
    if (!formats[file]->read_configured(settings, disk, existing, table_, index, nullptr)) {
      table_.take_back(mark, index);
      table_.sources().forget(file);
      continue;
    }
    // Bit i stands for `formats[i]`: files 0 and 2 read give 5.
    read_ = static_cast<std::uint8_t>(read_ | 1u << file);
  }
}

// Counted tags are not remembered, so an entry passed twice counts twice.
void HeldAreas::count(const BoneLists& lists, const AreaEntry& entry) {
  const AreaTable::Area* area = table_.find(entry.tag);
  if (area == nullptr || (area->files & read_) == 0) return;
  const Settings& settings = *lists[entry.list].settings;
  for (std::size_t file = 0; file < formats_.size(); ++file)
    if ((area->files >> file & 1u) != 0 && (read_ >> file & 1u) != 0 &&
        formats_[file]->takes(settings, entry.tag))
      ++held_[file];
}

void HeldAreas::close() {
  for (std::size_t file = 0; file < formats_.size(); ++file) table_.sources().forget(file);
}

void HeldAreas::report(std::FILE* out, const std::vector<std::string>& files,
                       bool several_lists) const {
  // `files[i]` must name the output of `formats[i]`, as the counts go by that index.
  for (std::size_t file = 0; file < files.size() && file < held_.size(); ++file)
    if (held_[file] > 0)
      print_warning(out, files[file] + " holds " + std::to_string(held_[file]) + " of the " +
                             (several_lists ? "lists'" : "list's") +
                             " areas already, which a plain run appends again; --update adds "
                             "only what is new");
}
