// The files a run reads, in the program's own words: the lists, the
// output files as they are, and the files those include. The readers, the
// plan and the stages ask here, so that a test can give them a disk of its
// own; the run gives them the host's.
#pragma once

#include <cstdio>
#include <string>

class Disk {
 public:
  virtual ~Disk() = default;
  // Whether a file or directory of this name exists.
  virtual bool exists(const std::string& path) const = 0;
  // The file opened for binary reading; nullptr when it cannot be opened,
  // as a directory cannot.
  virtual std::FILE* open_for_reading(const std::string& path) const = 0;
  // Whether the open file gives its bytes again when read again (a pipe
  // or a device gives each once).
  virtual bool rereadable(std::FILE* file) const = 0;
  // Whether both open files are one file, however their names spell it.
  virtual bool same_file(std::FILE* a, std::FILE* b) const = 0;
};

// The host's own files.
const Disk& host_disk();
