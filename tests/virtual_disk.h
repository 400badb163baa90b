// A disk of a test's own: files in memory, by name, for the readers, the
// plan and the stages to read as they read the host's.
#pragma once

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "host/disk.h"

class VirtualDisk final : public Disk {
 public:
  ~VirtualDisk() override;

  // A file of this name holds `bytes` from now on.
  void write(const std::string& path, const std::string& bytes);
  // How often a file of this name was opened.
  int opened(const std::string& path) const;

  bool exists(const std::string& path) const override;
  std::FILE* open_for_reading(const std::string& path) const override;
  bool rereadable(std::FILE*) const override { return true; }
  bool same_file(std::FILE* a, std::FILE* b) const override;

 private:
  struct File {
    std::string bytes;
    int opened = 0;
  };
  mutable std::mutex lock_;  // the stages open files side by side
  mutable std::map<std::string, File> files_;
  mutable std::map<std::FILE*, std::string> open_;  // the file each stream reads
};
