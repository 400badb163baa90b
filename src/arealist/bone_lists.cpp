/*
 * Presents a run's several bone files as one sequence of lines, numbered through. BoneLists owns
 * the open files and opens each on first use; ListsReader walks them in order with one BoneReader
 * at a time, which borrows the file. The numbering rests on lines_before, the count of lines in
 * the lists ahead, which a counting reading fills in as it passes from list to list. Since
 * readings share a list's file and each opening rewinds it, two readings of the same list must not
 * be interleaved.
 */
#include "arealist/bone_lists.h"

#include <algorithm>

#include "arealist/list_source.h"
#include "ascii/letter_case.h"
#include "host/host_files.h"

// The text may be the named file itself or a separate one; without the comparison the same file
// would be closed twice.
BoneLists::~BoneLists() {
  for (Opened& opened : opened_) {
    ListSource& source = opened.source;
    if (source.text != nullptr && source.text != source.named) std::fclose(source.text);
    if (source.named != nullptr) std::fclose(source.named);
  }
}

void BoneLists::add(const Settings& settings, const std::string& config,
                    const SettingsNotes* notes) {
  std::uint32_t directory = 0;
  // Finds the first list with the same SQPATH, or stops at this list's own index: paths A, B, a
  // give 0, 1, 0.
  while (directory < lists_.size() &&
         !same_letters(lists_[directory].settings->SQPATH, settings.SQPATH))
    ++directory;
  // A list whose lines are not counted yet lies past every line.
  std::uint64_t lines_before = lists_.empty() ? 0 : kNotCounted;
  // Settings are kept by address, so they must outlive this object. lists_ and opened_ grow
  // together and share their indexes.
  lists_.push_back({settings.BONE, &settings, config, lines_before, directory, notes});
  opened_.emplace_back();
}

std::size_t BoneLists::list_of_line(std::uint64_t line) const {
  // The first list whose lines begin past it, less one.
  auto after = std::upper_bound(lists_.begin(), lists_.end(), line,
                                [](std::uint64_t line, const BoneList& list) {
                                  return line <= list.lines_before;
                                });
  return after == lists_.begin() ? 0 : static_cast<std::size_t>(after - lists_.begin()) - 1;
}

// A list is opened once, and a failure is remembered rather than tried again. The file returned
// stands at its start and stays owned here, so callers must not close it.
std::FILE* BoneLists::text_of(std::size_t at, ReadProblem& problem) const {
  Opened& opened = opened_[at];
  if (!opened.tried) {
    opened.tried = true;
    opened.source = open_list_source(disk_, lists_[at].path);
    if (opened.source.problem != ReadProblem::kNone && opened.source.text != nullptr &&
        opened.source.text != opened.source.named) {
      // Only the separate text is closed; the named file stays open for is_list to compare with.
      std::fclose(opened.source.text);
      opened.source.text = nullptr;
    }
    if (opened.source.problem != ReadProblem::kNone) opened.source.text = nullptr;
  }
  problem = opened.source.problem;
  std::FILE* text = opened.source.text;
  if (text != nullptr) {
    std::clearerr(text);
    if (std::fseek(text, 0, SEEK_SET) != 0) problem = ReadProblem::kCannotRead;
  }
  return problem == ReadProblem::kNone ? text : nullptr;
}

const std::string& BoneLists::name(std::size_t at) const {
  const std::string& shown = opened_[at].source.shown;
  return shown.empty() ? lists_[at].path : shown;
}

// Before the list has been opened there is no handle to compare, so its path is used instead.
bool BoneLists::is_list(std::size_t at, std::FILE* file) const {
  std::FILE* named = opened_[at].source.named;
  if (named != nullptr) return disk_.same_file(named, file);
  return names_open_file(lists_[at].path, file);
}

// When the file cannot be had, bone_ stays null, and that ends the loop of read_area_entry.
ReadProblem ListsReader::open_list(std::size_t at) {
  at_ = at;
  bone_.reset();
  ReadProblem problem = ReadProblem::kNone;
  std::FILE* file = lists_.text_of(at, problem);
  if (file == nullptr) return problem;
  // The false keeps the reader from closing a file that BoneLists still holds.
  bone_ = std::make_unique<BoneReader>(file, choice_, false);
  if (wanted_ != nullptr) bone_->only_lines(wanted_, wanted_bit_, lists_[at].lines_before);
  return problem_of(bone_->encoding());
}

namespace {

bool any_matches(const std::vector<std::string>& patterns, std::string_view tag) {
  for (const std::string& pattern : patterns)
    if (tag_matches(pattern, tag)) return true;
  return false;
}

}  // namespace

bool skips(const Settings& settings, std::string_view tag) {
  return any_matches(settings.SKIP, tag);
}

bool keeps(const Settings& settings, std::string_view tag) {
  return any_matches(settings.KEEP, tag);
}

bool ListsReader::read_area_entry(AreaEntry& entry) {
  while (bone_ != nullptr && problem_ == ReadProblem::kNone) {
    const BoneList& list = lists_[at_];
    if (bone_->read_area_entry(entry)) {
      // Going on here stays in the same list and takes its next area.
      if (!keep_skipped_ && !list.settings->SKIP.empty() && skips(*list.settings, entry.tag))
        continue;
      entry.line += list.lines_before;
      entry.list = static_cast<std::uint32_t>(at_);
      return true;
    }
    if (bone_->failed()) {
      problem_ = ReadProblem::kCannotRead;
      return false;
    }
    const FileEchoLines& passed = bone_->file_echo_lines();
    // The first line and tag come from the earliest list that has such lines, while the count adds
    // up over the lists.
    if (passed.count > 0 && file_echo_lines_.count == 0) {
      file_echo_lines_.first_line = list.lines_before + passed.first_line;
      file_echo_lines_.first_tag = passed.first_tag;
    }
    file_echo_lines_.count += passed.count;
    bool last = at_ + 1 == lists_.size();
    if (counting_ != nullptr && !last) {
      // Has to precede open_list for the next list, whose line numbers start from this value.
      counting_->set_lines_before(at_ + 1, list.lines_before + bone_->lines_read());
    } else if (!last && list.lines_before + bone_->lines_read() > lists_[at_ + 1].lines_before) {
      // A list that grew since its lines were counted would give the next
      // one's numbers.
      problem_ = ReadProblem::kCannotRead;
      return false;
    }
    if (last) {
      // A reading limited to wanted lines does not see the file echo lines outside them, so it
      // must not fill in the shared result.
      if (filled_at_end_ != nullptr && !filled_at_end_->filled && wanted_ == nullptr) {
        *filled_at_end_ = file_echo_lines_;
        filled_at_end_->filled = true;
      }
      return false;
    }
    // A problem in the next list ends the loop, with at_ already naming that list.
    problem_ = open_list(at_ + 1);
  }
  return false;
}

bool ListsReader::reads(std::FILE* file) const {
  for (std::size_t at = 0; at < lists_.size(); ++at)
    if (lists_.is_list(at, file)) return true;
  return false;
}
