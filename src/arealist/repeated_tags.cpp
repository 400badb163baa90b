#include "arealist/repeated_tags.h"

#include <algorithm>

#include "dostext/letter_case.h"
#include "host/host_files.h"
#include "settings/problem.h"

std::uint32_t RepeatedTags::hash_of(std::string_view tag) {
  return static_cast<std::uint32_t>(upper_case_hash(tag) >> 32);
}

int RepeatedTags::read(const std::string& bone_path, const AreaChoice* choice) {
  std::FILE* file = open_for_reading(bone_path);
  if (file == nullptr) return kCannotOpenInput;
  BoneReader bone(file, choice);
  if (int problem = text_problem(bone.encoding()); problem != kNoProblem) return problem;
  std::vector<std::uint32_t> hashes;
  AreaEntry entry;
  while (bone.read_area_entry(entry)) {
    std::uint32_t hash = hash_of(entry.tag);
    digest_.add(entry.line, hash);
    hashes.push_back(hash);
  }
  if (bone.failed()) return kCannotReadInput;
  std::sort(hashes.begin(), hashes.end());
  for (std::size_t at = 1; at < hashes.size(); ++at)
    if (hashes[at] == hashes[at - 1] && (shared_.empty() || shared_.back() != hashes[at]))
      shared_.push_back(hashes[at]);
  return kNoProblem;
}

bool RepeatedTags::repeats(const AreaEntry& entry, std::uint32_t hash) {
  if (!std::binary_search(shared_.begin(), shared_.end(), hash)) return false;
  auto [first, added] = first_lines_.try_emplace(upper_case(entry.tag), entry.line);
  return !added && first->second < entry.line;
}
