// The tags a run has met for a file that must never get a tag twice: those
// the file configures already, and those of the bone file so far.
#pragma once

#include <string>
#include <vector>

#include "arealist/area_entry.h"
#include "configured/area_table.h"
#include "configured/readers.h"

class KnownTags {
 public:
  // Reads what the Husky file at `path` and the files it includes
  // configure, when it exists. The includes that could not be read go to
  // `unread`.
  void read_husky_file(const std::string& path, std::vector<std::string>& unread);

  // Reads the tags of the Maximus areas file at `path`, when it exists, and
  // also its area names when `names_too` (the BBS finds areas by name);
  // `contents` gets what else the file holds.
  void read_maxareas_file(const std::string& path, bool names_too, MaxAreasFile& contents);

  enum class Seen { kNew, kRepeat, kConfigured };
  // What the entry's tag is to the file; a new one is known from then on.
  Seen see(const AreaEntry& entry);

 private:
  AreaTable table_;
};
