#include "configured/includes.h"

#include "host/host_files.h"

std::FILE* Includes::open(const std::string& name, std::string& why) const {
  std::FILE* file = name.empty() ? nullptr : open_for_reading(name);
  if (file == nullptr) {
    why = "It includes \"" + name + "\", which cannot be read.";
    return nullptr;
  }
  for (std::FILE* open : reading_) {
    if (!same_file(open, file)) continue;
    std::fclose(file);
    why = "It includes \"" + name + "\" within itself.";
    return nullptr;
  }
  return file;
}
