#include "configured/known_tags.h"

KnownTags::Seen KnownTags::see(const AreaEntry& entry) {
  AreaTable::Area& area = table_.area(entry.tag);
  if (area.first_line != 0) return Seen::kRepeat;
  area.first_line = entry.line;
  return area.files == 0 ? Seen::kNew : Seen::kConfigured;
}
