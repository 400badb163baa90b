// What both hosts' ways of replacing a file share: the names beside the
// file, the reasons given, and the plain copy. For the host variants of
// FileReplacement only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace replacement {

// The lock and the new file are named after the file they belong to, so
// that a run finds those of a run before it that died.
constexpr const char* kLockSuffix = ".talverin-lock";
constexpr const char* kNewSuffix = ".talverin-new";
// With --backup, the previous bytes of a file replaced are kept under its
// name and this.
constexpr const char* kBackupSuffix = ".talverin-old";
// While an update puts its files in place, the old file of each one put in
// place is kept under its name and this, until every file is in place or
// it is put back.
constexpr const char* kUndoSuffix = ".talverin-undo";

extern const char* const kBusy;
extern const char* const kOpenElsewhere;
extern const char* const kOpenElsewhereStart;
extern const char* const kEarlierStage;
extern const char* const kInterrupted;

std::string cannot_make_beside(const std::string& directory, const std::string& why);

// Why no new file can be made in the directory; empty when one can.
std::string directory_problem(const std::string& directory);

std::string hard_links(std::uint64_t names);

}  // namespace replacement
