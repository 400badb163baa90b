#include "configured/includes.h"

std::FILE* Includes::open(const std::string& name, std::string& why) const {
  std::FILE* file = name.empty() ? nullptr : disk_.open_for_reading(name);
  if (file == nullptr) {
    why = "It includes \"" + name + "\", which cannot be read.";
    return nullptr;
  }
  for (std::FILE* open : reading_) {
    if (!disk_.same_file(open, file)) continue;
    std::fclose(file);
    why = "It includes \"" + name + "\" within itself.";
    return nullptr;
  }
  return file;
}
