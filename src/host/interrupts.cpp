#include "host/interrupts.h"

#include <cstring>

#include "host/host_files.h"
#include "host/interrupt_parts.h"

namespace {

// Newest first; entries are never freed, so that a handler walking the
// list never meets one that is going.
std::atomic<TidyEntry*> entries{nullptr};
std::atomic<bool> handling{false};
// The threads that are making or letting go of a file and its entry.
std::atomic<int> holding{0};
// How many outputs were about to be put in place, so that the message
// names them in that order.
std::atomic<int> places{0};

TidyEntry* add(TidyEntry* entry) {
  entry->next = entries.load();
  while (!entries.compare_exchange_weak(entry->next, entry)) {
  }
  return entry;
}

void write_text(const char* text) { interrupt::write_error(text, std::strlen(text)); }

// A name with every byte below 0x20 and from 0x7F up as \xNN, as every
// message shows names.
void write_shown(const std::string& name) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      interrupt::write_error(&c, 1);
      continue;
    }
    const char escape[] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
    interrupt::write_error(escape, sizeof escape);
  }
}

}  // namespace

TidyEntry* tidy_lock(const std::string& path) { return add(new TidyEntry(path, "", true)); }

TidyEntry* tidy_new_file(const std::string& path, const std::string& shown) {
  return add(new TidyEntry(path, shown, false));
}

void tidy_putting_in_place(TidyEntry* entry) {
  if (entry == nullptr) return;
  entry->place.store(places.fetch_add(1) + 1);
  entry->state.store(TidyEntry::kPuttingInPlace);
}

void tidy_put_in_place(TidyEntry* entry) {
  if (entry != nullptr) entry->state.store(TidyEntry::kInPlace);
}

void tidy_done(TidyEntry* entry) {
  if (entry != nullptr) entry->state.store(TidyEntry::kDone);
}

bool hold_interruptions() {
  interrupt::hold_off();
  holding.fetch_add(1);
  return !handling.load();
}

void release_interruptions() {
  holding.fetch_sub(1);
  interrupt::let_in();
}

namespace interrupt {

bool begin_handling() { return !handling.exchange(true); }

void tidy_up() {
  // Once no thread is between making a file and listing it, none makes
  // one any more.
  while (holding.load() != 0) {
  }
  int in_place = 0;
  for (TidyEntry* entry = entries.load(); entry != nullptr; entry = entry->next) {
    int state = entry->state.load();
    // A new file that is no longer there to remove was put in place.
    if (state == TidyEntry::kToRemove)
      remove_file(*entry);
    else if (state == TidyEntry::kPuttingInPlace && !remove_file(*entry))
      entry->state.store(TidyEntry::kInPlace);
    if (entry->state.load() == TidyEntry::kInPlace) ++in_place;
  }
  write_text("talverin: interrupted: ");
  if (in_place == 0) {
    write_text("no file was changed");
    write_text(kConsoleLineEnd);
    return;
  }
  // In the order they were put in place.
  int told = 0;
  for (int place = 1; place <= places.load(); ++place) {
    for (TidyEntry* entry = entries.load(); entry != nullptr; entry = entry->next) {
      if (entry->place.load() != place || entry->state.load() != TidyEntry::kInPlace) continue;
      if (told > 0) write_text(told + 1 == in_place ? " and " : ", ");
      write_shown(entry->shown);
      ++told;
    }
  }
  write_text(in_place == 1 ? " was put in place" : " were put in place");
  write_text("; no other file was changed");
  write_text(kConsoleLineEnd);
}

}  // namespace interrupt
