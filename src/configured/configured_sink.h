// What a reader of an existing output file finds, in the file's order,
// given to whatever keeps it: the run's table of areas at once, or a
// queue that another thread empties into it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "configured/area_table.h"
#include "dostext/text_file.h"

// The description of an entry as a reader of existing entries found it,
// and where the file holds the field that gives it, for --descriptions to
// put the list's text in its place.
struct HeldField {
  std::string_view text;     // as the reader reads it
  bool present = true;       // false: the entry holds no description
  // The field's bytes in the file itself; kNowhere when they lie in a file
  // it includes, or when the reader reads them otherwise than as they are
  // and a new text in their place would not keep that.
  std::uint64_t at = kNowhere;
  std::size_t size = 0;
  // The line that holds the field, without its line end; `in_line` is
  // where the field begins in it.
  std::string_view line;
  std::size_t in_line = 0;
  std::string_view included;  // the file it includes that holds the entry
  // The whole entry as the reader reads it, where it differs from `line`
  // (a Husky line that goes on in the next), and where the field begins
  // in it.
  std::string_view whole;
  std::size_t in_whole = 0;
  // What the entry's other strings take where the reader keeps them with
  // the description (the Maximus start-up buffer); 0: nothing.
  std::size_t others = 0;
};

// Called with the description of each entry a reader of existing entries
// finds, and the index of the area of the table that the entry was added
// to.
using HeldDescription = std::function<void(std::size_t area, const HeldField& field)>;

class ConfiguredSink {
 public:
  virtual ~ConfiguredSink() = default;

  // An area that the file configures, with its message base there (empty:
  // none given).
  virtual void area(FoundText tag, FoundText base) = 0;
  // Of the area found last: its SqaFix group, and the number that names
  // its MsgArea.Ctl block; each is kept when the area has none yet.
  virtual void group(char group) = 0;
  virtual void numbered(std::int32_t number) = 0;
  // A message base in use by what is no echo area, and a message area
  // number in use.
  virtual void base_in_use(FoundText base) = 0;
  virtual void number_in_use(std::int32_t number) = 0;
  // Whether the descriptions of the entries are wanted; the description of
  // the area found last.
  virtual bool wants_descriptions() const = 0;
  virtual void description(const HeldField& field) = 0;
  // All that the file gave counts as never given: its reader rejects the
  // file whole.
  virtual void take_back() = 0;
};

// Gives what is found straight to the table, as output file `file`, and
// each description to `held`, when given.
class TableSink final : public ConfiguredSink {
 public:
  TableSink(AreaTable& table, int file, const HeldDescription* held = nullptr)
      : table_(table), file_(file), held_(held), mark_(table.mark()) {}

  void area(FoundText tag, FoundText base) override {
    last_ = &table_.add_configured(file_, tag, base);
  }
  void group(char group) override {
    if (last_->group == 0) last_->group = group;
  }
  void numbered(std::int32_t number) override {
    if (last_->numbered) return;
    last_->numbered = true;
    last_->number = number;
  }
  void base_in_use(FoundText base) override { table_.add_base_in_use(base, file_); }
  void number_in_use(std::int32_t number) override { table_.add_number(number); }
  bool wants_descriptions() const override { return held_ != nullptr; }
  void description(const HeldField& field) override { (*held_)(table_.last_index(), field); }
  void take_back() override {
    table_.take_back(mark_, file_);
    last_ = nullptr;
  }

 private:
  AreaTable& table_;
  int file_;
  const HeldDescription* held_;
  AreaTable::Mark mark_;  // where the file began
  AreaTable::Area* last_ = nullptr;
};
