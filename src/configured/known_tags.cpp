/*
 * Checks a list entry against the repeats first, then against the table.
 */
#include "configured/known_tags.h"

KnownTags::Seen KnownTags::see(const AreaEntry& entry) {
  if (repeats_ != nullptr) {
    std::uint32_t hash = RepeatedTags::hash_of(entry.tag);
    // Comes before the return below, so that repeats count in the digest too.
    digest_.add(entry.line, hash);
    if (repeats_->repeats(entry, hash)) return Seen::kRepeat;
  }
  return table_.find(entry.tag) != nullptr ? Seen::kConfigured : Seen::kNew;
}
