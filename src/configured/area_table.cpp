#include "configured/area_table.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "ascii/letter_case.h"

namespace {

constexpr std::size_t kFirstSlots = 1024;

// A spot packs its source (kCopy: the table's copies), the size of its
// text (kLongSize: one too long for the field, found by its NUL) and the
// offset where the text begins.
constexpr unsigned kOffsetBits = 40;
constexpr unsigned kSizeBits = 17;
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;
constexpr std::uint64_t kLongSize = (std::uint64_t{1} << kSizeBits) - 1;
constexpr std::size_t kCopy = 127;

AreaTable::Spot spot(std::size_t source, std::uint64_t size, std::uint64_t offset) {
  return (std::uint64_t{source} << (kOffsetBits + kSizeBits)) | (size << kOffsetBits) | offset;
}
std::size_t source_of(AreaTable::Spot spot) { return spot >> (kOffsetBits + kSizeBits); }
std::uint64_t size_of(AreaTable::Spot spot) { return (spot >> kOffsetBits) & kLongSize; }
std::uint64_t offset_of(AreaTable::Spot spot) { return spot & kOffsetMask; }

// Puts index `index` into the first empty slot from `slot` on.
void place(std::vector<std::uint32_t>& slots, std::size_t slot, std::uint32_t index) {
  std::size_t mask = slots.size() - 1;
  while (slots[slot] != 0) slot = (slot + 1) & mask;
  slots[slot] = index + 1;
}

// Doubles the slots of an open-addressed table, and puts every taken slot
// where the hash of what it holds leads.
template <typename HashOf>
void grow(std::vector<std::uint32_t>& slots, HashOf hash_of) {
  std::vector<std::uint32_t> old = std::move(slots);
  slots.assign(old.empty() ? kFirstSlots : old.size() * 2, 0);
  std::size_t mask = slots.size() - 1;
  for (std::uint32_t taken : old)
    if (taken != 0) place(slots, hash_of(taken - 1) & mask, taken - 1);
}

}  // namespace

std::uint32_t AreaTable::hash_of(std::string_view text) {
  return static_cast<std::uint32_t>(upper_case_hash(text) >> 32);
}

AreaTable::Spot AreaTable::keep(FoundText text, std::size_t source) {
  bool in_file = text.at != kNowhere && source < kCopy && sources_.named(source) &&
                 text.text.size() < kLongSize && text.at <= kOffsetMask &&
                 text.text.size() <= kOffsetMask - text.at;
  if (in_file) return spot(source, text.text.size(), text.at);
  std::uint64_t at = copies_.size();
  if (at > kOffsetMask) throw std::length_error("too many texts");
  copies_.append(text.text);
  copies_ += '\0';
  return spot(kCopy, std::min<std::uint64_t>(text.text.size(), kLongSize), at);
}

std::string_view AreaTable::text_of(Spot at, bool in_line) const {
  std::size_t source = source_of(at);
  std::string_view text;
  if (source == kCopy) {
    const char* start = copies_.data() + offset_of(at);
    text = std::string_view(start, size_of(at) < kLongSize ? size_of(at) : std::strlen(start));
  } else if (!sources_.read(source, offset_of(at), size_of(at), text)) {
    if (!broken_) broken_ = source;
    return {};
  }
  return in_line ? area_tag_of(text) : text;
}

std::string_view AreaTable::checked_text_of(Spot at, std::uint32_t hash, bool in_line) const {
  std::string_view text = text_of(at, in_line);
  // Bytes that no longer hash as they did are not the text found there.
  if (hash_of(text) == hash) return text;
  if (!broken_) broken_ = source_of(at);
  return {};
}

bool AreaTable::same_tag(const Area& area, std::string_view tag, std::uint32_t hash) const {
  if (area.tag_hash != hash) return false;
  std::string_view kept = text_of(area.tag, area.tag_in_line);
  if (same_letters(kept, tag)) return true;
  // Texts of one hash that differ are rare: it is told whether the file
  // still holds the text found there, or changed.
  checked_text_of(area.tag, hash, area.tag_in_line);
  return false;
}

bool AreaTable::same_base(std::uint32_t base, std::string_view text, std::uint32_t hash) const {
  if (base_hashes_[base] != hash) return false;
  std::string_view kept = text_of(bases_[base], false);
  if (same_letters(kept, text)) return true;
  checked_text_of(bases_[base], hash, false);
  return false;
}

// The slot that holds the area of `tag`, or the empty one where it goes.
std::size_t AreaTable::tag_slot(std::string_view tag, std::uint32_t hash) const {
  std::size_t mask = tag_slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    std::uint32_t taken = tag_slots_[slot];
    if (taken == 0 || same_tag(areas_[taken - 1], tag, hash)) return slot;
  }
}

void AreaTable::grow_tags() {
  grow(tag_slots_, [this](std::uint32_t index) { return areas_[index].tag_hash; });
}

std::size_t AreaTable::add_area(FoundText tag, std::uint32_t hash, std::size_t source,
                                bool in_line) {
  // At most half the slots are taken, so that probes stay short.
  if (2 * (areas_.size() + 1) > tag_slots_.size()) grow_tags();
  std::string_view found_tag = in_line ? area_tag_of(tag.text) : tag.text;
  std::size_t slot = tag_slot(found_tag, hash);
  if (tag_slots_[slot] == 0) {
    if (areas_.size() >= 0xFFFFFFFEu) throw std::length_error("too many areas");
    Area added;
    added.tag = keep(tag, source);
    added.tag_hash = hash;
    added.tag_in_line = in_line;
    areas_.push_back(added);
    tag_slots_[slot] = static_cast<std::uint32_t>(areas_.size());
  }
  return last_found_ = tag_slots_[slot] - 1;
}

// The files and the bone file mostly list their areas in the same order,
// so the area after the one found last is tried first: it saves a look
// into the slots, which lie all over memory. Its index, or kNotFound.
std::size_t AreaTable::next_in_order(std::string_view tag, std::uint32_t hash) const {
  std::size_t next = last_found_ + 1;
  if (next < areas_.size() && same_tag(areas_[next], tag, hash)) return last_found_ = next;
  return kNotFound;
}

AreaTable::Area& AreaTable::area(std::string_view tag) {
  std::uint32_t hash = hash_of(tag);
  std::size_t index = next_in_order(tag, hash);
  return areas_[index != kNotFound ? index : add_area(tag, hash, kCopy, false)];
}

AreaTable::Area& AreaTable::area_of_line(std::string_view tag, FoundText line,
                                         std::size_t source) {
  std::uint32_t hash = hash_of(tag);
  std::size_t index = next_in_order(tag, hash);
  return areas_[index != kNotFound ? index : add_area(line, hash, source, true)];
}

const AreaTable::Area* AreaTable::find(std::string_view tag) const {
  // A file that configures nothing yet is asked for every area written.
  if (size() == 0) return nullptr;
  std::uint32_t hash = hash_of(tag);
  if (std::size_t index = next_in_order(tag, hash); index != kNotFound) return &areas_[index];
  if (tag_slots_.empty()) return nullptr;
  std::uint32_t taken = tag_slots_[tag_slot(tag, hash)];
  if (taken == 0) return nullptr;
  last_found_ = taken - 1;
  return &areas_[last_found_];
}

AreaTable::Area& AreaTable::add_configured(int file, FoundText tag, FoundText base) {
  auto source = static_cast<std::size_t>(file);
  std::uint32_t hash = hash_of(tag.text);
  std::size_t index = next_in_order(tag.text, hash);
  Area& found = areas_[index != kNotFound ? index : add_area(tag, hash, source, false)];
  found.files |= static_cast<std::uint8_t>(1u << file);
  if (base.text.empty()) return found;
  std::uint32_t base_hash = hash_of(base.text);
  if (found.base == kNoBase)
    found.base = add_base(base, base_hash, source);
  else if (!same_base(found.base, base.text, base_hash))
    add_base(base, base_hash, source);
  return found;
}

void AreaTable::set_base(Area& area, std::string_view base) {
  area.base = add_base(base, hash_of(base), kCopy);
}

void AreaTable::keep_base(Area& area) {
  if (area.base == kNoBase || source_of(bases_[area.base]) == kCopy) return;
  std::string copy(base(area));
  bases_[area.base] = keep(FoundText(copy), kCopy);
}

void AreaTable::grow_bases() {
  grow(base_slots_, [this](std::uint32_t index) { return base_hashes_[index]; });
}

void AreaTable::place_base(std::uint32_t index) {
  place(base_slots_, base_hashes_[index] & (base_slots_.size() - 1), index);
}

// Adds a base in use. A text already in use is added again rather than
// looked for: each area keeps the base of its own line, which is read back
// in the order of the file, and a base that two areas share is not looked
// up far back in it.
std::uint32_t AreaTable::add_base(FoundText base, std::uint32_t hash, std::size_t source) {
  if (2 * (bases_.size() + 1) > base_slots_.size()) grow_bases();
  if (bases_.size() >= 0xFFFFFFFEu) throw std::length_error("too many bases");
  auto index = static_cast<std::uint32_t>(bases_.size());
  bases_.push_back(keep(base, source));
  base_hashes_.push_back(hash);
  place_base(index);
  return index;
}

void AreaTable::add_base_in_use(FoundText base, int file) {
  add_base(base, hash_of(base.text), file < 0 ? kCopy : static_cast<std::size_t>(file));
}

bool AreaTable::base_in_use(std::string_view base) const {
  if (base_slots_.empty()) return false;
  std::uint32_t hash = hash_of(base);
  std::size_t mask = base_slots_.size() - 1;
  for (std::size_t slot = hash & mask; base_slots_[slot] != 0; slot = (slot + 1) & mask)
    if (same_base(base_slots_[slot] - 1, base, hash)) return true;
  return false;
}

std::string_view AreaTable::tag(const Area& area) const {
  return checked_text_of(area.tag, area.tag_hash, area.tag_in_line);
}

std::string_view AreaTable::base(const Area& area) const {
  if (area.base == kNoBase) return {};
  return checked_text_of(bases_[area.base], base_hashes_[area.base], false);
}

std::string_view AreaTable::line(const Area& area, bool confirmed) const {
  if (!area.tag_in_line) return {};
  // The line is good when its tag is.
  if (!confirmed && checked_text_of(area.tag, area.tag_hash, true).empty()) return {};
  return text_of(area.tag, false);
}

bool AreaTable::listed_entry(const Area& area, const BoneLists& lists, bool confirmed,
                             std::string& line, AreaEntry& entry) const {
  line = this->line(area, confirmed);
  if (line.empty() || !split_area_line(line, entry)) return false;
  entry.line = area.first_line;
  entry.list = static_cast<std::uint32_t>(lists.list_of_line(area.first_line));
  return true;
}

void AreaTable::take_back(const Mark& mark, int file) {
  auto bit = static_cast<std::uint8_t>(1u << file);
  areas_.resize_down(mark.areas);
  bases_.resize_down(mark.bases);
  base_hashes_.resize_down(mark.bases);
  for (std::size_t index = 0; index < areas_.size(); ++index) {
    Area& area = areas_[index];
    area.files &= static_cast<std::uint8_t>(~bit);
    if (area.base != kNoBase && area.base >= mark.bases) area.base = kNoBase;
  }
  // The slots are laid anew for what is left.
  std::fill(tag_slots_.begin(), tag_slots_.end(), 0);
  std::size_t mask = tag_slots_.size() - 1;
  for (std::size_t index = 0; index < areas_.size(); ++index)
    place(tag_slots_, areas_[index].tag_hash & mask, static_cast<std::uint32_t>(index));
  std::fill(base_slots_.begin(), base_slots_.end(), 0);
  for (std::uint32_t index = 0; index < bases_.size(); ++index) place_base(index);
  numbers_ = mark.numbers;
  last_found_ = kNotFound;
}

void AreaTable::add_commented(int file, std::string_view tag, std::uint64_t line) {
  if (!tag.empty()) commented_[file].try_emplace(upper_case(tag), line);
}

std::uint64_t AreaTable::commented_line(int file, std::string_view tag) const {
  const auto& lines = commented_[file];
  if (lines.empty()) return 0;
  auto found = lines.find(upper_case(tag));
  return found == lines.end() ? 0 : found->second;
}
