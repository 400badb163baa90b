/*
 * Decides whether a name can serve as a DOS file name, refusing empty and device names first and
 * then looking up each byte in a table built at compile time.
 */
#include "arealist/dos_names.h"

#include <array>

#include "ascii/letter_case.h"

bool is_dos_device_name(std::string_view name) {
  // The device names have 3, 4 or 6 characters, so other lengths need no comparison.
  if (name.size() != 3 && name.size() != 4 && name.size() != 6) return false;
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$"})
    if (same_letters(name, device)) return true;
  if (name.size() != 4 || name[3] < '1' || name[3] > '9') return false;
  std::string_view stem = name.substr(0, 3);
  return same_letters(stem, "COM") || same_letters(stem, "LPT");
}

namespace {

// The bytes that cannot stand in a DOS file name of ours.
constexpr std::array<bool, 256> kForbidden = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c <= 0x20; ++c) table[c] = true;
  for (unsigned char c : std::string_view("\"*+,/:;<=>?[\\]|.")) table[c] = true;
  return table;
}();

}  // namespace

bool is_dos_file_name(std::string_view name) {
  if (name.empty() || is_dos_device_name(name)) return false;
  // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
  for (char c : name)
    if (kForbidden[static_cast<unsigned char>(c)]) return false;
  return true;
}
