/*
 * Sorts a tag into one of three kinds; a marked repeat outranks a configured tag.
 */
#include "configured/known_tags.h"

KnownTags::Seen KnownTags::see(const AreaEntry& entry) const {
  if (repeats_out_ && entry.repeats) return Seen::kRepeat;
  return table_.find(entry.tag) != nullptr ? Seen::kConfigured : Seen::kNew;
}
