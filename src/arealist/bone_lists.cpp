#include "arealist/bone_lists.h"

#include <algorithm>

#include "ascii/letter_case.h"
#include "host/host_files.h"
#include "settings/problem.h"

void BoneLists::add(const Settings& settings, const std::string& config) {
  std::uint32_t directory = 0;
  while (directory < lists_.size() &&
         !same_letters(lists_[directory].settings->SQPATH, settings.SQPATH))
    ++directory;
  lists_.push_back({settings.BONE, &settings, config, 0, directory});
}

int BoneLists::number_lines(std::string& failed) {
  for (std::size_t at = 0; at + 1 < lists_.size(); ++at) {
    failed = lists_[at].path;
    std::FILE* file = open_for_reading(lists_[at].path);
    if (file == nullptr) return kCannotOpenInput;
    TextReader reader(file);
    if (int problem = text_problem(reader.encoding()); problem != kNoProblem) return problem;
    std::uint64_t lines = 0;
    std::string_view line;
    while (reader.next_line(line)) ++lines;
    if (reader.failed()) return kCannotReadInput;
    lists_[at + 1].lines_before = lists_[at].lines_before + lines;
  }
  failed.clear();
  return kNoProblem;
}

std::size_t BoneLists::list_of_line(std::uint64_t line) const {
  // The first list whose lines begin past it, less one.
  auto after = std::upper_bound(lists_.begin(), lists_.end(), line,
                                [](std::uint64_t line, const BoneList& list) {
                                  return line <= list.lines_before;
                                });
  return after == lists_.begin() ? 0 : static_cast<std::size_t>(after - lists_.begin()) - 1;
}

int ListsReader::open_list(std::size_t at) {
  at_ = at;
  bone_.reset();
  std::FILE* file = open_for_reading(lists_[at].path);
  if (file == nullptr) return kCannotOpenInput;
  bone_ = std::make_unique<BoneReader>(file, choice_);
  if (wanted_ != nullptr) bone_->only_lines(wanted_, wanted_bit_, lists_[at].lines_before);
  return text_problem(bone_->encoding());
}

bool skips(const Settings& settings, std::string_view tag) {
  for (const std::string& pattern : settings.SKIP)
    if (tag_matches(pattern, tag)) return true;
  return false;
}

bool ListsReader::read_area_entry(AreaEntry& entry) {
  while (bone_ != nullptr && problem_ == kNoProblem) {
    const BoneList& list = lists_[at_];
    if (bone_->read_area_entry(entry)) {
      if (!keep_skipped_ && !list.settings->SKIP.empty() && skips(*list.settings, entry.tag))
        continue;
      entry.line += list.lines_before;
      entry.list = static_cast<std::uint32_t>(at_);
      return true;
    }
    if (bone_->failed()) {
      problem_ = kCannotReadInput;
      return false;
    }
    const FileEchoLines& passed = bone_->file_echo_lines();
    if (passed.count > 0 && file_echo_lines_.count == 0) {
      file_echo_lines_.first_line = list.lines_before + passed.first_line;
      file_echo_lines_.first_tag = passed.first_tag;
    }
    file_echo_lines_.count += passed.count;
    bool last = at_ + 1 == lists_.size();
    // A list that grew since its lines were counted would give the next
    // one's numbers.
    if (!last && list.lines_before + bone_->lines_read() > lists_[at_ + 1].lines_before) {
      problem_ = kCannotReadInput;
      return false;
    }
    if (last) {
      if (filled_at_end_ != nullptr && !filled_at_end_->filled && wanted_ == nullptr) {
        *filled_at_end_ = file_echo_lines_;
        filled_at_end_->filled = true;
      }
      return false;
    }
    problem_ = open_list(at_ + 1);
  }
  return false;
}

bool ListsReader::reads(std::FILE* file) const {
  if (bone_ != nullptr && same_file(bone_->file(), file)) return true;
  for (std::size_t at = 0; at < lists_.size(); ++at)
    if (at != at_ && names_open_file(lists_[at].path, file)) return true;
  return false;
}
