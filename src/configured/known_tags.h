// The tags a run has met for a file that must never get a tag twice: those
// the file configures already, and those of the bone file so far.
#pragma once

#include "arealist/area_entry.h"
#include "arealist/repeated_tags.h"
#include "configured/area_table.h"

class KnownTags {
 public:
  // `repeats` tells the tags of the list that repeat an earlier one; none
  // when a plan has left every repeat out already.
  explicit KnownTags(RepeatedTags* repeats) : repeats_(repeats) {}

  // Where the reader of the file puts the tags it configures.
  AreaTable& table() { return table_; }

  enum class Seen { kNew, kRepeat, kConfigured };
  // What the entry's tag is to the file. Every entry of the list goes
  // through here, in its order.
  Seen see(const AreaEntry& entry);

  // False when the list read so far is not the one the repeats were found
  // in: a repeat may have been missed.
  bool same_list() const { return repeats_ == nullptr || digest_ == repeats_->digest(); }

 private:
  RepeatedTags* repeats_;
  AreaTable table_;
  ListDigest digest_;
};
