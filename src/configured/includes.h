// The files that a configuration includes, opened as its program opens
// them: by the name as written, from the current directory. A file that is
// being read already would include itself without end.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/disk.h"

class Includes {
 public:
  explicit Includes(const Disk& disk) : disk_(disk) {}

  // Opens the file that an include line names; nullptr, with `why` said,
  // when it cannot be read or is one of those being read.
  std::FILE* open(const std::string& name, std::string& why) const;
  // The file being read from now on, the configuration itself first, and
  // the end of it.
  void reading(std::FILE* file) { reading_.push_back(file); }
  void done() { reading_.pop_back(); }

 private:
  const Disk& disk_;
  std::vector<std::FILE*> reading_;
};
