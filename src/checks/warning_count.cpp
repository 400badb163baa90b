/*
 * Counts the areas that show one problem and words the total with its first example.
 */
#include "checks/warning_count.h"

#include "checks/warning_text.h"

void WarningCount::add_area(const AreaEntry& entry, bool seen) {
  // `seen` is tested first, so an area without the problem leaves the count alone.
  if (seen && add()) first = shown(entry.tag) + at_line(entry.line);
}

std::string WarningCount::text(const std::string& what, const std::string& advice) const {
  return what + ": " + std::to_string(count) + ", first " + first + advice;
}

void WarningCount::print(std::FILE* out, const std::string& what,
                         const std::string& advice) const {
  if (count > 0) print_warning(out, text(what, advice));
}
