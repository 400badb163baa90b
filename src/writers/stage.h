// What every output stage does: read the bone file from its first line and
// append one piece of text per area entry to the stage's output file.
#pragma once

#include <functional>
#include <string>

#include "arealist/area_entry.h"

// Appends the text of one area entry, its line ends included, to `text`.
using EntryText = std::function<void(const AreaEntry& entry, std::string& text)>;

// Opens the bone file, then the output file for appending (created when
// missing, never truncated), and appends the text of every entry. An output
// file that is the bone file itself counts as one that cannot be opened.
// When reading or writing fails, the output file is cut back to the length
// it had when it was opened. Returns the problem state; both files are
// closed in every case.
int run_stage(const std::string& bone_path, const std::string& output_path,
              const EntryText& entry_text);
