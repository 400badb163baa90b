/*
 * Finds, for each output file, the listed areas whose held description differs from what would be
 * written now. held_of gives a reader its callback, which passes the first entry of an area on to
 * compare. files_read then drops the files that could not be read, and finish sorts the remaining
 * changes and moves them out, so it comes last and once.
 */
#include "update/description_changes.h"

#include <algorithm>

const HeldDescription* DescriptionCheck::held_of(const AreaTable& table, std::size_t format) {
  const std::string& path = formats_[format]->output(settings_);
  if (!formats_[format]->holds_descriptions() || path.empty()) return nullptr;
  files_.push_back(std::make_unique<File>());
  File& file = *files_.back();
  file.format = format;
  // The callback refers to this object, the file and the table, so all three must outlive the
  // reading.
  file.held = [this, &file, &table](std::size_t index, std::string_view description) {
    // The first entry of a tag is the one its reader takes.
    if (index >= file.compared.size()) file.compared.resize(std::max(index + 1, table.size()));
    if (file.compared[index]) return;
    // Set before the test below, so a later entry of the tag is passed over even when this one is
    // not compared.
    file.compared[index] = true;
    const AreaTable::Area& area = table.at(index);
    if (area.chosen && area.first_line != 0) compare(table, file, area, description);
  };
  return &file.held;
}

void DescriptionCheck::compare(const AreaTable& table, File& file, const AreaTable::Area& area,
                               std::string_view held) {
  // The reader has just found the area by its tag, which confirmed it.
  AreaEntry entry;
  if (!table.listed_entry(area, lists_, true, line_, entry)) return;
  std::string_view written = formats_[file.format]->description_written(
      lists_.settings_of(entry), entry, table.base(area));
  if (written == held) return;
  DescriptionChanges& changes = file.changes;
  ++changes.count;
  // Without `all`, only the change of the first line is shown.
  if (!all_ && !changes.shown.empty() && changes.shown.front().line < entry.line) return;
  if (!all_) changes.shown.clear();
  changes.shown.push_back({std::string(entry.tag), entry.line, std::string(held),
                           std::string(written)});
}

void DescriptionCheck::files_read(const std::vector<bool>& unreadable) {
  std::erase_if(files_, [&](const std::unique_ptr<File>& file) {
    return unreadable[file->format];
  });
}

void DescriptionCheck::finish(std::vector<DescriptionChanges>& changes) {
  changes.assign(formats_.size(), {});
  for (std::unique_ptr<File>& held : files_) {
    File& file = *held;
    std::stable_sort(file.changes.shown.begin(), file.changes.shown.end(),
                     [](const DescriptionChange& a, const DescriptionChange& b) {
                       return a.line < b.line;
                     });
    changes[file.format] = std::move(file.changes);
  }
}
