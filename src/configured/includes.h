// The files that a configuration includes, opened as its program opens
// them: by the name as written, from the current directory, where the
// program runs; a name not found there is looked for from the folder of
// the file that names it, where the program is usually run from. A file
// that is being read already would include itself without end.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/disk.h"

class Includes {
 public:
  explicit Includes(const Disk& disk) : disk_(disk) {}

  // Opens the file that an include line of the file being read names,
  // `path` getting the name it was found by; nullptr, with `why` said, when
  // it cannot be read or is one of those being read. `what` is what the
  // line does, for `why` ("includes", "names the AreasBBS file").
  std::FILE* open(const std::string& name, std::string& path, std::string& why,
                  const char* what = "includes") const;
  // The file being read from now on, by the name it was opened by, the
  // configuration itself first (a null `file`: only the folder of `path`
  // for the names opened next); and the end of it.
  void reading(std::FILE* file, std::string path) { reading_.emplace_back(file, std::move(path)); }
  void done() { reading_.pop_back(); }

 private:
  const Disk& disk_;
  std::vector<std::pair<std::FILE*, std::string>> reading_;
};
