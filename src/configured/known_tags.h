// The tags a run has met for a file that must never get a tag twice: those
// the file configures already, and those of the bone file so far.
#pragma once

#include "arealist/area_entry.h"
#include "configured/area_table.h"

class KnownTags {
 public:
  // With `repeats_out`, an entry whose tag repeats an earlier line's (as
  // the reading marks it) is a repeat; without, a plan has left every
  // repeat out already.
  explicit KnownTags(bool repeats_out) : repeats_out_(repeats_out) {}

  // Where the reader of the file puts the tags it configures.
  AreaTable& table() { return table_; }

  enum class Seen { kNew, kRepeat, kConfigured };
  // What the entry's tag is to the file.
  Seen see(const AreaEntry& entry) const;

 private:
  bool repeats_out_;
  AreaTable table_;
};
