// What DOS accepts as the name of a message base file.
#pragma once

#include <string_view>

// True for the names DOS gives its devices (CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9, CLOCK$), in any case: a file of such a name cannot be
// made, whatever extension follows.
bool is_dos_device_name(std::string_view name);

// True when DOS can make a file of this name, with an extension added by
// the program: not empty, no device name, and none of the bytes DOS
// forbids in file names (control bytes, space, " * + , / : ; < = > ? [ \ ]
// |), nor a dot, since the tosser and the BBS add their own extension.
bool is_dos_file_name(std::string_view name);
