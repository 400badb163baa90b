// A list as it arrives, opened as the text the run reads: the file a BONE
// value names; the newest file a pattern in its last part matches (the
// dated packs of a network, fsxinfo_*.zip); the one list of message areas
// in a zip archive, or the member "pack.zip(FSXNET.NA)" names; the tags
// of an AREAS.BBS. A list with its columns the other way round is refused.
#pragma once

#include <cstdio>
#include <string>

#include "dostext/text_file.h"
#include "host/disk.h"

struct ListSource {
  std::FILE* named = nullptr;  // the file opened by its name
  std::FILE* text = nullptr;   // what the readings read: it, or a scratch file
  ReadProblem problem = ReadProblem::kNone;
  // With kRefused, what the run says of the value, after its name.
  std::string why;
  // How the run names the list when it is not the file named as it is
  // ("fsxinfo_2612.zip: FSXNET.NA"), and how it was found and read.
  std::string shown;
  std::string how;
};

// Opens what `value` names as a list. The source owns no file: the caller
// closes `named` and `text` (once, when they are one).
ListSource open_list_source(const Disk& disk, const std::string& value);
