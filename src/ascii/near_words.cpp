/*
 * Tells whether two words are the same or one typing slip apart, whatever their case, by skipping
 * their common start and comparing what follows the first difference.
 */
#include "ascii/near_words.h"

#include <utility>

#include "ascii/letter_case.h"

bool one_slip_apart(std::string_view a, std::string_view b, bool changed_counts) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  std::size_t start = 0;
  while (start < a.size() && to_upper(a[start]) == to_upper(b[start])) ++start;
  if (start == a.size()) return true;  // the same, or one added at the end
  // FIDO and FIXDO: past the X, both go on with DO.
  if (a.size() < b.size()) return same_letters(a.substr(start), b.substr(start + 1));
  // One changed, or two swapped.
  if (changed_counts && same_letters(a.substr(start + 1), b.substr(start + 1))) return true;
  // NEWS and NWES: E and W change places, then S matches.
  return start + 1 < a.size() && to_upper(a[start]) == to_upper(b[start + 1]) &&
         to_upper(a[start + 1]) == to_upper(b[start]) &&
         same_letters(a.substr(start + 2), b.substr(start + 2));
}
