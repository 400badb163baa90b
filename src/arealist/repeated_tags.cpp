/*
 * Finds repeated tags in two steps: add gathers a 32-bit hash of each tag, and finish sorts the
 * hashes so that equal ones lie side by side, then keeps one of each shared value. repeats answers
 * from those, so it finds nothing before finish has run.
 */
#include "arealist/repeated_tags.h"

#include <algorithm>
#include <utility>

#include "ascii/letter_case.h"
#include "host/host_files.h"

namespace {

// Sorts the hashes by their low and then their high 16 bits, each time
// counting how many fall on each value and dealing them out in that
// order: two passes over the list, where a sort by comparison makes twenty.
void sort_hashes(std::vector<std::uint32_t>& hashes) {
  std::vector<std::uint32_t> dealt(hashes.size());
  std::vector<std::size_t> next(std::size_t{1} << 16);
  for (int shift : {0, 16}) {
    std::fill(next.begin(), next.end(), 0);
    for (std::uint32_t hash : hashes) ++next[(hash >> shift) & 0xFFFF];
    std::size_t start = 0;
    // Turns each count into the place where its value starts: counts 2, 0, 3 become 0, 2, 2.
    // Dealing keeps equal values in their order, so the second pass does not undo the first.
    for (std::size_t& place : next) start += std::exchange(place, start);
    for (std::uint32_t hash : hashes) dealt[next[(hash >> shift) & 0xFFFF]++] = hash;
    hashes.swap(dealt);
  }
}

}  // namespace

std::uint32_t RepeatedTags::hash_of(std::string_view tag) {
  return static_cast<std::uint32_t>(upper_case_hash(tag) >> 32);
}

void RepeatedTags::add(const AreaEntry& entry) {
  std::uint32_t hash = hash_of(entry.tag);
  digest_.add(entry.line, hash);
  hashes_.push_back(hash);
}

void RepeatedTags::finish() {
  std::vector<std::uint32_t> hashes = std::move(hashes_);
  sort_hashes(hashes);
  for (std::size_t at = 1; at < hashes.size(); ++at) {
    if (hashes[at] != hashes[at - 1] || (!shared_.empty() && shared_.back() == hashes[at]))
      continue;
    shared_.push_back(hashes[at]);
    // For 0x00010041 the low 16 bits are 65, which is bit 1 of word 1.
    filter_[(hashes[at] & kFilterMask) / 64] |= std::uint64_t{1} << (hashes[at] % 64);
  }
}

ReadProblem RepeatedTags::read(const std::string& bone_path, const AreaChoice* choice) {
  std::FILE* file = open_for_reading(bone_path);
  if (file == nullptr) return ReadProblem::kCannotOpen;
  BoneReader bone(file, choice);
  if (ReadProblem problem = problem_of(bone.encoding()); problem != ReadProblem::kNone)
    return problem;
  AreaEntry entry;
  while (bone.read_area_entry(entry)) add(entry);
  if (bone.failed()) return ReadProblem::kCannotRead;
  finish();
  return ReadProblem::kNone;
}

bool RepeatedTags::repeats(const AreaEntry& entry, std::uint32_t hash) {
  if ((filter_[(hash & kFilterMask) / 64] >> (hash % 64) & 1) == 0) return false;
  if (!std::binary_search(shared_.begin(), shared_.end(), hash)) return false;
  // Keeps the line of the first entry asked about, so a reading must ask in the order of the
  // lines. Asked again, that line is not below itself and is still no repeat.
  auto [first, added] = first_lines_.try_emplace(upper_case(entry.tag), entry.line);
  return !added && first->second < entry.line;
}
