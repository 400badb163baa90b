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

// Reads the descriptions of an existing file: `each(index, description)`
// for each entry of an area the table knows.
template <typename Each>
bool read_held(const Settings& settings, Format& format, const AreaTable& table, Each&& each) {
  std::FILE* file = open_for_reading(format.output(settings));
  if (file == nullptr) return false;
  return format.read_descriptions(settings, file, [&](std::string_view tag,
                                                      std::string_view description) {
    if (const AreaTable::Area* area = table.find(tag)) each(index_of(table, *area), description);
  });
}

}  // namespace

void DescriptionCheck::read_files(const AreaTable& table, const std::vector<bool>& unreadable) {
  for (std::size_t at = 0; at < formats_.size(); ++at) {
    Format& format = *formats_[at];
    const std::string& path = format.output(settings_);
    if (!format.holds_descriptions() || path.empty() || !path_exists(path) || unreadable[at])
      continue;
    File file{at, std::vector<std::uint32_t>(table.areas().size(), 0), {}, {}};
    // The first entry of a tag is the one its reader takes.
    bool read = read_held(settings_, format, table,
                          [&](std::size_t index, std::string_view description) {
                            if (file.hashes[index] == 0)
                              file.hashes[index] = description_hash(description);
                          });
    if (read) files_.push_back(std::move(file));
  }
}

void DescriptionCheck::check(const AreaTable& table, const AreaEntry& entry,
                             const AreaTable::Area& area) {
  std::size_t index = index_of(table, area);
  for (File& file : files_) {
    if (index >= file.hashes.size() || file.hashes[index] == 0) continue;
    std::string written =
        formats_[file.format]->description_written(settings_, entry, table.base(area));
    if (description_hash(written) == file.hashes[index]) continue;
    if (file.changes.count++ > 0 && !all_) continue;
    file.shown_of_area[index] = file.changes.shown.size();
    file.changes.shown.push_back({std::string(entry.tag), entry.line, {}, std::move(written)});
  }
}

void DescriptionCheck::finish(const AreaTable& table, std::vector<DescriptionChanges>& changes) {
  changes.assign(formats_.size(), {});
  for (File& file : files_) {
    if (!file.shown_of_area.empty()) {
      std::vector<bool> taken(file.changes.shown.size(), false);
      read_held(settings_, *formats_[file.format], table,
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
