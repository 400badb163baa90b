/*
 * Finds areas whose description in a file differs from what the stage would write now. held_of
 * hands the file's reader a callback, which passes an area's first description to compare; the
 * differences gather per file. Once reading is over, files_read discards the files that failed,
 * and finish then sorts, trims and moves out the rest, so the calls must come in that order.
 */
#include "update/description_changes.h"

#include <algorithm>

const HeldDescription* DescriptionCheck::held_of(const AreaTable& table, std::size_t format) {
  const std::string& path = formats_[format]->output(settings_);
  if (!formats_[format]->holds_descriptions() || path.empty()) return nullptr;
  files_.push_back(std::make_unique<File>());
  File& file = *files_.back();
  file.format = format;
  file.held = [this, &file, &table](std::size_t index, std::string_view description) {
    // The first entry of a tag is the one its reader takes.
    if (index >= file.compared.size()) file.compared.resize(std::max(index + 1, table.size()));
    if (file.compared[index]) return;
    file.compared[index] = true;
    const AreaTable::Area& area = table.at(index);
    if (area.chosen && area.first_line != 0) compare(table, file, index, description);
  };
  return &file.held;
}

void DescriptionCheck::compare(const AreaTable& table, File& file, std::size_t index,
                               std::string_view held) {
  // The reader has just found the area by its tag, which confirmed it.
  const AreaTable::Area& area = table.at(index);
  AreaEntry entry;
  if (!table.listed_entry(area, lists_, true, line_, entry)) return;
  std::string_view written = formats_[file.format]->description_written(
      lists_.settings_of(entry), entry, table.base(area));
  if (written == held) return;
  DescriptionChanges& changes = file.changes;
  ++changes.count;
  if (index >= differs_.size()) differs_.resize(std::max(index + 1, table.size()));
  // An area that differs in two files adds 1 to the count of each but only 1 in all to
  // `differing_`.
  if (!differs_[index]) {
    differs_[index] = true;
    ++differing_;
  }
  changes.shown.push_back({std::string(entry.tag), entry.line, std::string(held),
                           std::string(written)});
  // The file is read in its own order: what is kept is cut back now and
  // then to the first lines.
  if (!all_ && changes.shown.size() >= 2 * most_ + 1) keep_first(changes);
}

// With `most_` 10 a list is cut back when it reaches 21, so the sort runs once per several
// additions and not for each. `count` still holds the full number.
void DescriptionCheck::keep_first(DescriptionChanges& changes) const {
  std::vector<DescriptionChange>& shown = changes.shown;
  auto by_line = [](const DescriptionChange& a, const DescriptionChange& b) {
    return a.line < b.line;
  };
  std::stable_sort(shown.begin(), shown.end(), by_line);
  if (!all_ && shown.size() > most_) shown.resize(most_);
}

void DescriptionCheck::files_read(const std::vector<bool>& unreadable) {
  // This destroys the callback that held_of gave out, so the file's reader must be done with it.
  std::erase_if(files_, [&](const std::unique_ptr<File>& file) {
    return unreadable[file->format];
  });
}

void DescriptionCheck::finish(std::vector<DescriptionChanges>& changes) {
  changes.assign(formats_.size(), {});
  for (std::unique_ptr<File>& held : files_) {
    File& file = *held;
    keep_first(file.changes);
    changes[file.format] = std::move(file.changes);
  }
}
