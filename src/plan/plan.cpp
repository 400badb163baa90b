#include "plan/plan.h"

const AreaTable::Area* AreaPlan::area_to_write(int file, const AreaEntry& entry) const {
  auto bit = static_cast<std::uint8_t>(1u << file);
  if (entry.line >= lines_to_write.size() || (lines_to_write[entry.line] & bit) == 0)
    return nullptr;
  // The bone file may have changed since the plan read it.
  const AreaTable::Area* area = find(entry.tag);
  if (area == nullptr || area->first_line != entry.line || (area->files & bit) != 0)
    return nullptr;
  return area;
}

std::string_view AreaPlan::base_of(const AreaTable::Area& area) const {
  LockGuard guard(lookups_);
  return table.base(area);
}

const AreaTable::Area* AreaPlan::find(std::string_view tag) const {
  LockGuard guard(lookups_);
  return table.find(tag);
}
