// What the sysop's settings or files would make a reader refuse, stop on or
// misread in what an update writes. An update stops before any file
// changes and tells each, where it lies; a plain run warns of them as
// warnings, or, where a stage tells of them, leaves that to the stage.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "checks/warning_count.h"

class Mistakes {
 public:
  // A mistake, with where it lies ("t.cfg line 4", a file's name; empty
  // for none).
  void add(const std::string& where, const std::string& what);
  // The areas counted under `what`, when there are any, as the counted
  // warning would say it.
  void add(const WarningCount& count, const std::string& what, const std::string& advice = "");
  bool empty() const { return found_.empty(); }

  // Prints each as an error, then that no file was changed.
  void print(std::FILE* out) const;

 private:
  std::vector<std::string> found_;
};

// "t.cfg line 4", or the file alone for line 0.
std::string settings_line(const std::string& config, std::uint64_t line);
