/*
 * Collects mistakes as finished lines, in the order they are found, and prints them together as
 * errors before one closing note.
 */
#include "checks/mistakes.h"

#include "checks/warning_text.h"

void Mistakes::add(const std::string& where, const std::string& what) {
  found_.push_back(where.empty() ? what : where + ": " + what);
}

void Mistakes::add(const WarningCount& count, const std::string& what, const std::string& advice) {
  // A count of zero adds nothing, so callers need not test it first.
  if (count.count > 0) found_.push_back(count.text(what, advice));
}

void Mistakes::print(std::FILE* out) const {
  for (const std::string& mistake : found_) print_error(out, mistake);
  print_note(out, "no file was changed: an update stops at a mistake; mend it and run again "
                  "(--dry-run shows the whole update)");
}

std::string settings_line(const std::string& config, std::uint64_t line) {
  return line == 0 ? escaped(config) : escaped(config) + " line " + std::to_string(line);
}
