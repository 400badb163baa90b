/*
 * Counts hits and prints their total with the first example.
 */
#include "checks/warning_count.h"

#include "checks/warning_text.h"

void WarningCount::add_area(const AreaEntry& entry, bool seen) {
  // Testing seen first keeps other areas uncounted; later hits build no text.
  if (seen && add()) first = shown(entry.tag) + at_line(entry.line);
}

void WarningCount::print(std::FILE* out, const std::string& what,
                         const std::string& advice) const {
  if (count > 0)
    print_warning(out, what + ": " + std::to_string(count) + ", first " + first + advice);
}
