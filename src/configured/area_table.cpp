#include "configured/area_table.h"

#include <cstring>
#include <stdexcept>

#include "dostext/letter_case.h"

namespace {

constexpr std::size_t kFirstSlots = 1024;

}  // namespace

std::uint64_t upper_case_hash(std::string_view text) {
  std::uint64_t value = 14695981039346656037u;  // FNV-1a
  for (char c : text) {
    value ^= static_cast<unsigned char>(to_upper(c));
    value *= 1099511628211u;
  }
  // Mixes the high bits into the low ones, which pick the slot.
  value ^= value >> 29;
  return value == 0 ? 1 : value;
}

std::uint64_t AreaTable::store(std::string_view text) {
  std::uint64_t at = text_.size();
  text_.append(text);
  text_ += '\0';
  return at;
}

std::string_view AreaTable::text_at(std::uint64_t at) const {
  const char* start = text_.data() + at;
  return std::string_view(start, std::strlen(start));
}

// The slot that holds the area of `tag`, or the empty one where it goes.
std::size_t AreaTable::slot_of(std::string_view tag) const {
  std::size_t mask = tag_slots_.size() - 1;
  for (std::size_t slot = upper_case_hash(tag) & mask;; slot = (slot + 1) & mask) {
    std::uint32_t held = tag_slots_[slot];
    if (held == 0 || same_letters(text_at(areas_[held - 1].tag_at), tag)) return slot;
  }
}

void AreaTable::grow_tags() {
  std::vector<std::uint32_t> old = std::move(tag_slots_);
  tag_slots_.assign(old.empty() ? kFirstSlots : old.size() * 2, 0);
  std::size_t mask = tag_slots_.size() - 1;
  for (std::uint32_t held : old) {
    if (held == 0) continue;
    std::size_t slot = upper_case_hash(text_at(areas_[held - 1].tag_at)) & mask;
    while (tag_slots_[slot] != 0) slot = (slot + 1) & mask;
    tag_slots_[slot] = held;
  }
}

AreaTable::Area& AreaTable::area(std::string_view tag) {
  // At most half the slots are taken, so that probes stay short.
  if (2 * (areas_.size() + 1) > tag_slots_.size()) grow_tags();
  std::size_t slot = slot_of(tag);
  if (tag_slots_[slot] != 0) return areas_[tag_slots_[slot] - 1];
  if (areas_.size() >= 0xFFFFFFFEu) throw std::length_error("too many areas");
  areas_.push_back({store(tag), kNone});
  tag_slots_[slot] = static_cast<std::uint32_t>(areas_.size());
  return areas_.back();
}

const AreaTable::Area* AreaTable::find(std::string_view tag) const {
  if (tag_slots_.empty()) return nullptr;
  std::uint32_t held = tag_slots_[slot_of(tag)];
  return held == 0 ? nullptr : &areas_[held - 1];
}

void AreaTable::add_configured(ConfigFile file, std::string_view tag, std::string_view base) {
  Area& found = area(tag);
  found.files |= static_cast<std::uint8_t>(1u << file);
  if (base.empty()) return;
  if (found.base_at == kNone)
    set_base(found, base);
  else if (!same_letters(this->base(found), base))
    add_base_in_use(base);
}

void AreaTable::set_base(Area& area, std::string_view base) {
  area.base_at = store(base);
  add_base_in_use(base);
}

void AreaTable::grow_bases() {
  std::vector<std::uint64_t> old = std::move(base_slots_);
  base_slots_.assign(old.empty() ? kFirstSlots : old.size() * 2, 0);
  std::size_t mask = base_slots_.size() - 1;
  for (std::uint64_t hash : old) {
    if (hash == 0) continue;
    std::size_t slot = hash & mask;
    while (base_slots_[slot] != 0) slot = (slot + 1) & mask;
    base_slots_[slot] = hash;
  }
}

void AreaTable::add_base_in_use(std::string_view base) {
  if (2 * (bases_ + 1) > base_slots_.size()) grow_bases();
  std::uint64_t hash = upper_case_hash(base);
  std::size_t mask = base_slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (base_slots_[slot] != 0 && base_slots_[slot] != hash) slot = (slot + 1) & mask;
  if (base_slots_[slot] == 0) ++bases_;
  base_slots_[slot] = hash;
}

bool AreaTable::base_in_use(std::string_view base) const {
  if (base_slots_.empty()) return false;
  std::uint64_t hash = upper_case_hash(base);
  std::size_t mask = base_slots_.size() - 1;
  for (std::size_t slot = hash & mask; base_slots_[slot] != 0; slot = (slot + 1) & mask)
    if (base_slots_[slot] == hash) return true;
  return false;
}

void AreaTable::add_number(std::int32_t number) {
  if (!highest_number_ || number > *highest_number_) highest_number_ = number;
}
