#include "update/description_changes.h"

#include "host/host_files.h"

namespace {

// A 32-bit hash of a description, never 0, which stands for none. Equal
// hashes are taken for equal texts: a change that hashes the same, one in
// four billion, goes untold, and four bytes an area keep an update of a
// million areas small.
std::uint32_t description_hash(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  auto folded = static_cast<std::uint32_t>(hash ^ (hash >> 32));
  return folded == 0 ? 1 : folded;
}

std::size_t index_of(const AreaTable& table, const AreaTable::Area& area) {
  return static_cast<std::size_t>(&area - table.areas().data());
}

// Reads the descriptions of an existing file again, with the format's
// reader of existing entries into a table of its own: `each(index,
// description)` for each entry of an area that `table` knows.
template <typename Each>
void read_again(const Settings& settings, Format& format, const AreaTable& table, Each&& each) {
  std::FILE* file = open_for_reading(format.output(settings));
  if (file == nullptr) return;
  AreaTable again;
  HeldDescription held = [&](const AreaTable::Area& area, std::string_view description) {
    if (const AreaTable::Area* known = table.find(again.tag(area)))
      each(index_of(table, *known), description);
  };
  format.read_configured(settings, file, again, 0, &held);
}

}  // namespace

const HeldDescription* DescriptionCheck::held_of(const AreaTable& table, std::size_t format) {
  const std::string& path = formats_[format]->output(settings_);
  if (!formats_[format]->holds_descriptions() || path.empty()) return nullptr;
  files_.push_back(std::make_unique<File>());
  File& file = *files_.back();
  file.format = format;
  // The first entry of a tag is the one its reader takes.
  file.held = [&file, &table](const AreaTable::Area& area, std::string_view description) {
    std::size_t index = index_of(table, area);
    if (index >= file.hashes.size()) file.hashes.resize(index + 1, 0);
    if (file.hashes[index] == 0) file.hashes[index] = description_hash(description);
  };
  return &file.held;
}

void DescriptionCheck::files_read(const std::vector<bool>& unreadable) {
  std::erase_if(files_, [&](const std::unique_ptr<File>& file) {
    return unreadable[file->format];
  });
}

void DescriptionCheck::check(const AreaTable& table, const AreaEntry& entry,
                             const AreaTable::Area& area) {
  std::size_t index = index_of(table, area);
  for (std::unique_ptr<File>& held : files_) {
    File& file = *held;
    if (index >= file.hashes.size() || file.hashes[index] == 0) continue;
    std::string_view written =
        formats_[file.format]->description_written(lists_.settings_of(entry), entry,
                                                   table.base(area));
    if (description_hash(written) == file.hashes[index]) continue;
    if (file.changes.count++ > 0 && !all_) continue;
    file.shown_of_area[index] = file.changes.shown.size();
    file.changes.shown.push_back(
        {std::string(entry.tag), entry.line, {}, std::string(written)});
  }
}

void DescriptionCheck::finish(const AreaTable& table, std::vector<DescriptionChanges>& changes) {
  changes.assign(formats_.size(), {});
  for (std::unique_ptr<File>& held : files_) {
    File& file = *held;
    if (!file.shown_of_area.empty()) {
      std::vector<bool> taken(file.changes.shown.size(), false);
      read_again(settings_, *formats_[file.format], table,
                [&](std::size_t index, std::string_view description) {
                  auto shown = file.shown_of_area.find(index);
                  if (shown == file.shown_of_area.end() || taken[shown->second]) return;
                  taken[shown->second] = true;
                  file.changes.shown[shown->second].held = description;
                });
    }
    changes[file.format] = std::move(file.changes);
  }
}
