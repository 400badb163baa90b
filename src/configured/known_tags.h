// The tags a run has met for a file that must never get a tag twice: those
// the file configures already, and those of the bone file so far.
#pragma once

#include "arealist/area_entry.h"
#include "configured/area_table.h"

class KnownTags {
 public:
  // Where the reader of the file puts the tags it configures.
  AreaTable& table() { return table_; }

  enum class Seen { kNew, kRepeat, kConfigured };
  // What the entry's tag is to the file; a new one is known from then on.
  Seen see(const AreaEntry& entry);

 private:
  AreaTable table_;
};
