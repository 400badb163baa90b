#include "plan/plan.h"

void AreaPlan::decide(AreaEntry& entry) const {
  entry.files = 0;
  entry.base.reset();
  if (entry.line >= lines_to_write.size() || lines_to_write[entry.line] == 0) return;
  // The bone file may have changed since the plan read it.
  const AreaTable::Area* area = table.find(entry.tag);
  if (area == nullptr || area->first_line != entry.line) return;
  entry.files = static_cast<std::uint8_t>(lines_to_write[entry.line] & ~area->files);
  entry.base = table.base(*area);
}
