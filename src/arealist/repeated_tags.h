// Which tags of a bone file may repeat an earlier one, for the files that
// must never get a tag twice. The first reading of the whole list, before
// the stages, keeps of all its tags only the short hashes that two or more
// of them share: a few in a list of a million distinct tags, where a table of
// every tag would hold a copy of each. Only the tags behind those hashes
// are compared, letter by letter, so no hash alone decides that two tags
// are the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "arealist/area_entry.h"
#include "arealist/bone_lists.h"

// The areas of a list as one reading found them, in order, by line and
// hash: another reading that finds another digest read a changed list.
class ListDigest {
 public:
  void add(std::uint64_t line, std::uint32_t hash) {
    value_ = (value_ ^ (line * 0x9E3779B97F4A7C15u) ^ hash) * 0xFF51AFD7ED558CCDu;
    value_ ^= value_ >> 32;
    ++areas_;
  }
  bool operator==(const ListDigest&) const = default;

 private:
  std::uint64_t value_ = 0;
  std::uint64_t areas_ = 0;
};

class RepeatedTags {
 public:
  // The short hash of a tag without regard to case.
  static std::uint32_t hash_of(std::string_view tag);

  // Each area of the list in turn, as the first reading finds it; then,
  // once the list has no more, finish().
  void add(const AreaEntry& entry);
  void finish();
  // The areas of the one list of this path that `choice` takes (every area
  // when nullptr), read and finished.
  ReadProblem read(const std::string& bone_path, const AreaChoice* choice);

  const ListDigest& digest() const { return digest_; }

  // True when the entry's tag, of this hash, is one that an earlier line of
  // the list has. Readings of the same list may ask in turn: each line
  // gives the same answer to each.
  bool repeats(const AreaEntry& entry, std::uint32_t hash);

 private:
  // The hashes that two or more tags have, in order, and a bit for each of
  // their low 16 bits, which tells most other hashes at one look.
  std::vector<std::uint32_t> hashes_;  // of every tag, until finish()
  std::vector<std::uint32_t> shared_;
  static constexpr std::uint32_t kFilterMask = 0xFFFF;
  std::vector<std::uint64_t> filter_ = std::vector<std::uint64_t>((kFilterMask + 1) / 64);
  // Of the tags that have such a hash, in upper case: the first line met.
  std::unordered_map<std::string, std::uint64_t> first_lines_;
  ListDigest digest_;
};
