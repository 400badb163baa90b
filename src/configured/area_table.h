// The echo areas that the output files already configure, and those the
// bone file adds, found by their tags without regard to case, as the
// tosser and the areafix compare tags. Each area has at most one message
// base. The table also knows every message base in use and the highest
// message area number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The output files of a run are known by their index in the run's list of
// formats; the table keeps one bit per file.
constexpr int kMaxOutputFiles = 8;

class AreaTable {
 public:
  struct Area {
    std::uint64_t tag_at;          // where the tag starts in the text store
    std::uint64_t base_at;         // where its message base starts; kNone: none
    std::uint64_t first_line = 0;  // the first bone line that names it; 0: none
    std::uint8_t files = 0;        // one bit per output file that configures it
    bool numbered = false;         // MsgArea.Ctl names its block by `number`
    std::int32_t number = 0;
  };
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};

  // The area of this tag, added with no file, base or line when missing.
  Area& area(std::string_view tag);
  // The area of this tag, or nullptr.
  const Area* find(std::string_view tag) const;
  Area* find(std::string_view tag) {
    return const_cast<Area*>(static_cast<const AreaTable&>(*this).find(tag));
  }

  // Records that `file` configures the area `tag`, whose message base there
  // is `base` (empty: none given). The first base found stays the area's.
  // Returns the area, valid until the next area is added.
  Area& add_configured(int file, std::string_view tag, std::string_view base);

  // Gives the area a message base, which is in use from then on.
  void set_base(Area& area, std::string_view base);

  // A message base in use, by whatever area or program.
  void add_base_in_use(std::string_view base);
  // True when a message base of this name, without regard to case, may be
  // in use. Never false for one that is: a false true costs only a name.
  bool base_in_use(std::string_view base) const;

  void add_number(std::int32_t number);
  // The highest message area number seen, if any.
  std::optional<std::int32_t> highest_number() const { return highest_number_; }

  std::string_view tag(const Area& area) const { return text_at(area.tag_at); }
  std::string_view base(const Area& area) const {
    return area.base_at == kNone ? std::string_view() : text_at(area.base_at);
  }
  const std::vector<Area>& areas() const { return areas_; }

 private:
  std::uint64_t store(std::string_view text);
  std::string_view text_at(std::uint64_t at) const;
  std::size_t slot_of(std::string_view tag, std::uint64_t hash) const;
  static constexpr std::size_t kNotInOrder = ~std::size_t{0};
  std::size_t next_in_order(std::string_view tag) const;
  void grow_tags();
  void grow_bases();

  // The texts, each ended by a NUL, which no tag or path holds.
  std::string text_;
  std::vector<Area> areas_;
  // Open addressing: 0 is an empty slot, else the short hash of a tag in the
  // high 32 bits and the index of its area plus 1 in the low ones.
  std::vector<std::uint64_t> tag_slots_;
  // Open addressing over hashes of the bases in upper case; 0 is empty.
  std::vector<std::uint64_t> base_slots_;
  std::size_t bases_ = 0;
  std::optional<std::int32_t> highest_number_;
  // The area found last, whose next is tried first.
  mutable std::size_t last_found_ = kNotInOrder;
};
