/*
 * Serves files held in memory as FILE streams. One mutex guards both the files and the record of
 * which path each stream was opened on; open_for_reading fills that record and same_file compares
 * its entries.
 */
#include "virtual_disk.h"

VirtualDisk::~VirtualDisk() = default;

void VirtualDisk::write(const std::string& path, const std::string& bytes) {
  std::lock_guard<std::mutex> held(lock_);
  files_[path].bytes = bytes;
}

int VirtualDisk::opened(const std::string& path) const {
  std::lock_guard<std::mutex> held(lock_);
  auto found = files_.find(path);
  return found == files_.end() ? 0 : found->second.opened;
}

bool VirtualDisk::exists(const std::string& path) const {
  std::lock_guard<std::mutex> held(lock_);
  return files_.count(path) != 0;
}

std::FILE* VirtualDisk::open_for_reading(const std::string& path) const {
  std::lock_guard<std::mutex> held(lock_);
  auto found = files_.find(path);
  if (found == files_.end()) return nullptr;
  File& file = found->second;
  ++file.opened;
  // An empty stream cannot be opened everywhere; a lone Ctrl-Z reads the
  // same, as no text.
  if (file.bytes.empty()) file.bytes.assign(1, 0x1A);
  // The stream reads the map's own bytes, not a copy, so they must not change while it is open.
  std::FILE* stream = fmemopen(file.bytes.data(), file.bytes.size(), "rb");
  if (stream != nullptr) open_[stream] = path;
  return stream;
}

bool VirtualDisk::same_file(std::FILE* a, std::FILE* b) const {
  std::lock_guard<std::mutex> held(lock_);
  auto first = open_.find(a);
  auto second = open_.find(b);
  // A stream that was not opened here matches nothing, not even itself.
  return first != open_.end() && second != open_.end() && first->second == second->second;
}
