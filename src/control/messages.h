// The console text of a run that is not about one format: failures on
// standard output, as the sysop's scripts have read them for years, and
// the notes about files kept in step and left behind on standard error.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "arealist/bone_lists.h"
#include "dostext/text_file.h"
#include "host/file_replacement.h"
#include "plan/plan.h"

void print(std::FILE* console, const std::string& text);
// "\nERROR!\n" and the text.
void print_console_error(std::FILE* console, const std::string& text);

// The error of a text file the run reads that gave it no text (`kind` such
// as "bone file"), with the line that says what to do about wide text.
std::string read_failure(const std::string& kind, const std::string& path, ReadProblem problem);

// "a", "a and b", "a, b and c", each escaped.
std::string names_of(const std::vector<std::string>& names);

// What a run that did not finish left beside a file, which a dry run tells.
void report_left_beside(std::FILE* out, const FileReplacement& output);

// Each list whose block of numbers had no room left for its new areas.
void report_full_blocks(std::FILE* out, const AreaPlan& plan, const BoneLists& lists);

// What keeping the files of an update in step did: the files that failed,
// those another run holds and those another program holds open (none put
// in place then), or the file that failed while they were put in place,
// with those put in place before it, which are put back.
struct InStep {
  std::vector<std::string> failed;
  std::vector<std::string> busy;           // held by another run of talverin
  std::vector<std::string> open_elsewhere; // held open by another program
  std::string failed_in_place;
  std::vector<std::string> in_place;  // before it, in order
  // Of those, each that could not be put back, with why.
  std::vector<std::pair<std::string, std::string>> not_put_back;
  bool holds_back() const {
    return !failed.empty() || !busy.empty() || !open_elsewhere.empty() ||
           !failed_in_place.empty();
  }
};
void report_in_step(std::FILE* out, const InStep& step);
