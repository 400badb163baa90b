#include "arealist/dos_names.h"

#include "dostext/letter_case.h"

bool is_dos_device_name(std::string_view name) {
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$"})
    if (same_letters(name, device)) return true;
  if (name.size() != 4 || name[3] < '1' || name[3] > '9') return false;
  std::string_view stem = name.substr(0, 3);
  return same_letters(stem, "COM") || same_letters(stem, "LPT");
}

bool is_dos_file_name(std::string_view name) {
  if (name.empty() || is_dos_device_name(name)) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) <= 0x20) return false;
    if (std::string_view("\"*+,/:;<=>?[\\]|.").find(c) != std::string_view::npos)
      return false;
  }
  return true;
}
