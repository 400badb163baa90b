// The plan of an update or a dry run: which areas each output file gets,
// with which message base, and where the numbering goes on, decided from
// what the formats of the run say of their files.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <string>
#include <vector>

#include "arealist/repeated_tags.h"
#include "checks/warnings.h"
#include "configured/area_table.h"
#include "settings/settings.h"
#include "formats/format.h"
#include "plan/plan.h"
#include "plan/description_changes.h"
#include "plan/update_report.h"

// For --update, from the first reading of the lists, before any file is
// read: each area of the lists that their SKIP lines leave in, by its
// first line, whether the run takes it, and each line that repeats an
// earlier line's tag of a chosen area, which goes to `warnings`.
void plan_listed_area(const BoneLists& lists, const AreaEntry& entry, bool chosen,
                      AreaPlan& plan, Warnings& warnings);

// For --update, once the lists are read: reads what each configured output
// file holds, and decides the areas and bases each file gets and the
// numbers of the new areas, for the areas the lists name that the run
// takes. Output file i is the one of `formats[i]`. A file never gets an
// area that its reader cannot take. The names of new bases, the areas left
// out and their tags' bytes go to `warnings`. Returns the problem of
// reading the lists back (a list that changed meanwhile).
// With `descriptions`, compares the descriptions of the files with the
// list's as it reads them; with `report`, names there the new areas of
// each list and the areas the files configure that no list lists any
// longer, of those that the lists' networks keep (see keeps_area) or that
// one of its unmatched patterns chooses.
// `settings` names the files; the lists' own settings give their areas.
ReadProblem plan_update(const Settings& settings, const BoneLists& lists,
                        const std::vector<Format*>& formats, AreaPlan& plan, Warnings& warnings,
                        DescriptionCheck* descriptions = nullptr, UpdateReport* report = nullptr);

// Whether an area that the files configure belongs to a network of the
// run's lists, and so is told when no list lists it any longer: its
// message base begins with one of the lists' SQPATH, compared without
// regard to case as the readers compare paths, or, with no base known (a
// SqaFix area), its SqaFix group is one of the lists' GROUP.
bool keeps_area(const BoneLists& lists, std::string_view base, char group);

// For a dry run without --update: counts the areas each file would gain,
// those its reader cannot take left out, and with `repeats` (for the files
// that never get a tag twice) each tag to once.
// Returns the problem of reading the lists.
ReadProblem plan_append(const Settings& settings, const BoneLists& lists,
                        const std::vector<Format*>& formats, const AreaChoice& choice,
                        RepeatedTags* repeats, AreaPlan& plan);

// For a run without --update: the new areas of each numbered file are
// numbered from NUM1 of the first settings file, each list from its own at
// the earliest.
void set_plain_numbers(const Settings& settings, const BoneLists& lists, AreaPlan& plan);

// The names of new areas' message bases when SQPATH and a short name are
// taken (by another area, or a DOS device): the first free one of the
// short name cut to make room for "~1", "~2", ..., so that the whole stays
// within eight characters. Many short names cut to one stem ("BIGAREA1"
// and "BIGAREA2" both to "BIGARE~1"), so the search remembers, for each
// directory, stem and count of digits, the first number not known to be
// taken: names are only ever taken during a plan, so that every number
// before it still is, and a list whose short names all clash costs what
// any other does.
class BaseNameSearch {
 public:
  std::string free_name(const std::string& sqpath, const std::string& tag8,
                        const AreaTable& table);

 private:
  std::unordered_map<std::string, std::uint64_t> next_;
};
