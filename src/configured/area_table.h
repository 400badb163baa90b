// The echo areas that the output files already configure, and those the
// bone file adds, found by their tags without regard to case, as the
// tosser and the areafix compare tags. Each area has at most one message
// base. The table also knows every message base in use and the highest
// message area number.
//
// A table of a million areas keeps no copy of their texts: each tag and
// base is known by a short hash and by where a file holds its bytes, and
// every hash that matches is confirmed by reading those bytes back, so no
// hash alone decides that two tags or two bases are the same. A text that
// lies in no file as it is (it was decoded, or its file is no regular
// file) is kept as a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "arealist/area_entry.h"
#include "arealist/bone_lists.h"
#include "configured/number_blocks.h"
#include "configured/text_sources.h"
#include "dostext/text_file.h"

// A text as a reader read it, and where its file holds the same bytes.
struct FoundText {
  FoundText(std::string_view text, std::uint64_t at = kNowhere) : text(text), at(at) {}
  FoundText(const std::string& text) : text(text) {}
  FoundText(const char* text) : text(text) {}
  std::string_view text;
  std::uint64_t at;
};

// A part of the line that `reader` showed last with next_line, with where
// its file holds it.
inline FoundText found_in(const TextReader& reader, std::string_view line, std::string_view part) {
  std::uint64_t at = reader.line_at();
  if (at == kNowhere || part.empty()) return FoundText(part);
  return FoundText(part, at + static_cast<std::uint64_t>(part.data() - line.data()));
}

// Values kept in pieces of a fixed size, so that growing never needs the
// old and the new room at once; the first piece grows as a small table
// needs.
template <typename Value>
class Pieces {
 public:
  std::size_t size() const { return size_; }
  Value& operator[](std::size_t at) { return pieces_[at >> kBits][at & kMask]; }
  const Value& operator[](std::size_t at) const { return pieces_[at >> kBits][at & kMask]; }
  void push_back(const Value& value) {
    if (pieces_.empty() || pieces_.back().size() > kMask) {
      pieces_.emplace_back();
      if (pieces_.size() > 1) pieces_.back().reserve(kMask + 1);
    }
    pieces_.back().push_back(value);
    ++size_;
  }
  void resize_down(std::size_t size) {
    size_ = size;
    pieces_.resize((size + kMask) >> kBits);
    if (!pieces_.empty()) pieces_.back().resize(size - ((pieces_.size() - 1) << kBits));
  }

 private:
  static constexpr unsigned kBits = 14;
  static constexpr std::size_t kMask = (std::size_t{1} << kBits) - 1;
  std::vector<std::vector<Value>> pieces_;
  std::size_t size_ = 0;
};

class AreaTable {
 public:
  // Where a text lies: packed source, size and offset, or the table's copy.
  using Spot = std::uint64_t;

  struct Area {
    Spot tag = 0;                  // the tag, or the whole list line that names it
    std::uint32_t tag_hash = 0;
    std::uint32_t base = kNoBase;  // its message base, by index
    std::uint64_t first_line = 0;  // the first bone line that names it; 0: none
    std::int32_t number = 0;
    std::uint8_t files = 0;        // one bit per output file that configures it
    char group = 0;                // its SqaFix group; 0: none known
    bool numbered : 1 = false;     // MsgArea.Ctl names its block by `number`
    bool tag_in_line : 1 = false;  // `tag` is the list line
    bool chosen : 1 = false;       // a line that names it is one the run takes
  };
  static constexpr std::uint32_t kNoBase = ~std::uint32_t{0};
  static constexpr std::size_t kNotFound = ~std::size_t{0};

  // The output files of a run are known by their index in the run's list
  // of formats: an area keeps one bit for each, of a byte.
  static constexpr int kMostFiles = 8;

  // Sources 0 to kMostFiles - 1 are the output files, by index; the lists
  // follow from kFirstList.
  static constexpr std::size_t kFirstList = kMostFiles;
  TextSources& sources() { return sources_; }

  // The short hash of a tag or base without regard to case.
  static std::uint32_t hash_of(std::string_view text);

  // The area of this tag, added with no file, base or line when missing.
  Area& area(std::string_view tag);
  // The area of a list line, of source `source`, whose tag is `tag`: found,
  // or added with the line as where its tag lies.
  Area& area_of_line(std::string_view tag, FoundText line, std::size_t source);
  // The area of this tag, or nullptr.
  const Area* find(std::string_view tag) const;
  Area* find(std::string_view tag) {
    return const_cast<Area*>(static_cast<const AreaTable&>(*this).find(tag));
  }

  // Records that `file` configures the area `tag`, whose message base there
  // is `base` (empty: none given). The first base found stays the area's.
  // Returns the area, valid until the next area is added.
  Area& add_configured(int file, FoundText tag, FoundText base);

  // Gives the area a message base, which is in use from then on.
  void set_base(Area& area, std::string_view base);
  // Keeps a copy of the area's base, so that it no longer needs its file.
  void keep_base(Area& area);

  // A message base in use, by whatever area or program; `file` holds it.
  void add_base_in_use(FoundText base, int file = -1);
  // True when a message base of this name, without regard to case, is in
  // use.
  bool base_in_use(std::string_view base) const;

  // A message area number in use. With blocks set (before the files are
  // read), the highest of each block is known too.
  void add_number(std::int32_t number) { numbers_.add(number); }
  void set_number_blocks(std::vector<std::int32_t> starts) {
    numbers_.set_starts(std::move(starts));
  }
  const NumberBlocks& numbers() const { return numbers_; }
  // The highest message area number seen, if any.
  std::optional<std::int32_t> highest_number() const { return numbers_.highest(); }

  // The texts of an area. They stay valid until the next look into the
  // table; each is read back from its file when it lies there, empty when
  // that fails.
  std::string_view tag(const Area& area) const;
  std::string_view base(const Area& area) const;
  // The list line of an area whose tag lies in one; empty for none. Right
  // after a look found the area by its tag, which read the line back
  // already, `confirmed` spares checking it again.
  std::string_view line(const Area& area, bool confirmed = false) const;
  // The entry of a listed area's first line, read back from its list into
  // `line`, which the entry's texts show; false when there is none.
  bool listed_entry(const Area& area, const BoneLists& lists, bool confirmed, std::string& line,
                    AreaEntry& entry) const;

  // The index of the area that the last look found or added.
  std::size_t last_index() const { return last_found_; }
  std::size_t size() const { return areas_.size(); }
  Area& at(std::size_t index) { return areas_[index]; }
  const Area& at(std::size_t index) const { return areas_[index]; }

  // What was added since a mark can be taken back, as when a file read
  // into the table turns out to be one whose reader rejects it whole.
  struct Mark {
    std::size_t areas;
    std::size_t bases;
    NumberBlocks numbers;
  };
  Mark mark() const { return {areas_.size(), bases_.size(), numbers_}; }
  // Takes back the areas and bases added since `mark`, the bases given to
  // older areas since then, and every area's bit of `file`.
  void take_back(const Mark& mark, int file);

  // The source of the first text that could not be read back as it was
  // found (its file changed meanwhile); nullopt while none.
  std::optional<std::size_t> broken_source() const { return broken_; }

  // An area that `file` holds commented out, in its own comment form, at
  // its line `line`; a few at most, kept as copies.
  void add_commented(int file, std::string_view tag, std::uint64_t line);
  // The first line of `file` that holds the area of this tag commented
  // out, without regard to case; 0 for none.
  std::uint64_t commented_line(int file, std::string_view tag) const;

 private:
  Spot keep(FoundText text, std::size_t source);
  // The text at a spot; for a list line, with `in_line`, its tag. Empty,
  // with the source marked broken, when its bytes are no longer there.
  std::string_view text_of(Spot spot, bool in_line) const;
  // The same, and empty, the source marked broken, when it no longer has
  // the hash it was found with.
  std::string_view checked_text_of(Spot spot, std::uint32_t hash, bool in_line) const;
  bool same_tag(const Area& area, std::string_view tag, std::uint32_t hash) const;
  bool same_base(std::uint32_t base, std::string_view text, std::uint32_t hash) const;
  std::size_t tag_slot(std::string_view tag, std::uint32_t hash) const;
  std::size_t next_in_order(std::string_view tag, std::uint32_t hash) const;
  std::size_t add_area(FoundText tag, std::uint32_t hash, std::size_t source, bool in_line);
  std::uint32_t add_base(FoundText base, std::uint32_t hash, std::size_t source);
  void grow_tags();
  void grow_bases();
  void place_base(std::uint32_t index);

  mutable TextSources sources_;
  // By file: the tags in upper case of the areas it holds commented out,
  // and their lines.
  std::unordered_map<std::string, std::uint64_t> commented_[kMostFiles];
  // The copies, each ended by a NUL, which no tag or path holds.
  std::string copies_;
  Pieces<Area> areas_;
  Pieces<Spot> bases_;
  Pieces<std::uint32_t> base_hashes_;
  // Open addressing over the hashes: 0 is an empty slot, else an index
  // plus 1, of an area by its tag's hash, of a base by its own.
  std::vector<std::uint32_t> tag_slots_;
  std::vector<std::uint32_t> base_slots_;
  NumberBlocks numbers_;
  // The area found last, whose next is tried first.
  mutable std::size_t last_found_ = kNotFound;
  mutable std::optional<std::size_t> broken_;
};
