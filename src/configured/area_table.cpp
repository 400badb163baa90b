#include "configured/area_table.h"

#include <cstring>
#include <stdexcept>

#include "ascii/letter_case.h"

namespace {

constexpr std::size_t kFirstSlots = 1024;

// Doubles the slots of an open-addressed table, and puts every taken slot
// where the hash that `hash_of` finds in it leads.
template <typename HashOf>
void grow(std::vector<std::uint64_t>& slots, HashOf hash_of) {
  std::vector<std::uint64_t> old = std::move(slots);
  slots.assign(old.empty() ? kFirstSlots : old.size() * 2, 0);
  std::size_t mask = slots.size() - 1;
  for (std::uint64_t held : old) {
    if (held == 0) continue;
    std::size_t slot = hash_of(held) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = held;
  }
}

// True when the stored text at `stored` is `tag` but for case.
bool same_tag(const char* stored, std::string_view tag) {
  for (char c : tag)
    if (*stored == '\0' || to_upper(*stored++) != to_upper(c)) return false;
  return *stored == '\0';
}

}  // namespace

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
std::size_t AreaTable::slot_of(std::string_view tag, std::uint64_t hash) const {
  std::size_t mask = tag_slots_.size() - 1;
  auto short_hash = static_cast<std::uint32_t>(hash);
  for (std::size_t slot = short_hash & mask;; slot = (slot + 1) & mask) {
    std::uint64_t held = tag_slots_[slot];
    if (held == 0) return slot;
    // The short hash in the slot skips most other tags without a look at them.
    if (static_cast<std::uint32_t>(held >> 32) == short_hash &&
        same_tag(text_.data() + areas_[(held & 0xFFFFFFFFu) - 1].tag_at, tag))
      return slot;
  }
}

void AreaTable::grow_tags() {
  grow(tag_slots_, [](std::uint64_t held) { return held >> 32; });
}

// The files and the bone file mostly list their areas in the same order,
// so the area after the one found last is tried first: it saves a look
// into the slots, which lie all over memory.
std::size_t AreaTable::next_in_order(std::string_view tag) const {
  std::size_t next = last_found_ + 1;
  if (next < areas_.size() && same_tag(text_.data() + areas_[next].tag_at, tag)) return next;
  return kNotInOrder;
}

AreaTable::Area& AreaTable::area(std::string_view tag) {
  if (std::size_t next = next_in_order(tag); next != kNotInOrder) return areas_[last_found_ = next];
  // At most half the slots are taken, so that probes stay short.
  if (2 * (areas_.size() + 1) > tag_slots_.size()) grow_tags();
  std::uint64_t hash = upper_case_hash(tag);
  std::size_t slot = slot_of(tag, hash);
  if (tag_slots_[slot] == 0) {
    if (areas_.size() >= 0xFFFFFFFEu) throw std::length_error("too many areas");
    areas_.push_back({store(tag), kNone});
    tag_slots_[slot] = (hash << 32) | areas_.size();
  }
  last_found_ = (tag_slots_[slot] & 0xFFFFFFFFu) - 1;
  return areas_[last_found_];
}

const AreaTable::Area* AreaTable::find(std::string_view tag) const {
  if (std::size_t next = next_in_order(tag); next != kNotInOrder) return &areas_[last_found_ = next];
  if (tag_slots_.empty()) return nullptr;
  std::uint64_t held = tag_slots_[slot_of(tag, upper_case_hash(tag))];
  if (held == 0) return nullptr;
  last_found_ = (held & 0xFFFFFFFFu) - 1;
  return &areas_[last_found_];
}

AreaTable::Area& AreaTable::add_configured(int file, std::string_view tag, std::string_view base) {
  Area& found = area(tag);
  found.files |= static_cast<std::uint8_t>(1u << file);
  if (base.empty()) return found;
  if (found.base_at == kNone)
    set_base(found, base);
  else if (!same_letters(this->base(found), base))
    add_base_in_use(base);
  return found;
}

void AreaTable::set_base(Area& area, std::string_view base) {
  area.base_at = store(base);
  add_base_in_use(base);
}

void AreaTable::grow_bases() {
  grow(base_slots_, [](std::uint64_t hash) { return hash; });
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
