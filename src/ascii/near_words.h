// Words that look like a slip of the keys for one another, for telling a
// sysop which keyword or tag a mistyped word is likely meant as.
#pragma once

#include <string_view>

// Whether two words are at most one slip apart (two neighbouring letters
// swapped, one changed, left out or added), without regard to the case of
// ASCII letters. Without `changed_counts`, one changed letter is no slip:
// names that differ so (net1.cfg, net2.cfg) are as often two names meant.
bool one_slip_apart(std::string_view a, std::string_view b, bool changed_counts = true);
