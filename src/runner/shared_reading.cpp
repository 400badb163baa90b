/*
 * Reads the lists on one thread into a ring of batches and hands the entries to several stages,
 * each at its own pace. Batch `number` lives in slot `number % batches_.size()`, and published_
 * tells how many have been filled. read_all() fills a slot without lock_, then publishes it with a
 * count of the stages that still have to pass it; next() and leave() lower that count, and at zero
 * the slot may be filled again. Set-up and open() come before read_all() and the stages.
 */
#include "runner/shared_reading.h"

#include "arealist/tag8.h"

namespace {

// A batch is full at this many entries or bytes of text, whichever comes
// first; a longer line makes a batch of its own.
constexpr std::size_t kBatchEntries = 1024;
constexpr std::size_t kBatchText = 256 * 1024;

// Where `part` starts in `text`, when it lies in it.
bool offset_in(std::string_view text, std::string_view part, std::size_t& at) {
  // An empty view may point anywhere, and later only its size matters, so offset 0 serves.
  if (part.empty()) {
    at = 0;
    return true;
  }
  const char* start = text.data();
  if (part.data() < start || part.data() + part.size() > start + text.size()) return false;
  at = static_cast<std::size_t>(part.data() - start);
  return true;
}

}  // namespace

SharedReading::SharedReading(const BoneLists& lists, const AreaChoice* choice,
                             int files, std::size_t batches, FileEchoLines* file_echo_lines)
    : reader_(lists, choice, file_echo_lines),
      batches_(batches),
      stages_(static_cast<std::size_t>(files)),
      reading_stages_(files) {}

void SharedReading::only_lines(const std::vector<std::uint8_t>* wanted, std::uint8_t bits) {
  reader_.only_lines(wanted, bits);
}

ReadProblem SharedReading::open() {
  LockGuard guard(reader_lock_);
  open_problem_ = reader_.open();
  return open_problem_;
}

bool SharedReading::fill(Batch& batch) {
  bool more = true;
  batch.entries.clear();
  batch.places.clear();
  batch.text.clear();
  LockGuard guard(reader_lock_);
  AreaEntry entry;
  ShortName name;
  // Tested before each entry, so the last one may carry the text past the limit.
  while (batch.entries.size() < kBatchEntries && batch.text.size() < kBatchText) {
    more = reader_.read_area_entry(entry);
    if (!more) break;
    // The tag and description lie in the line; should one not, it is kept
    // after it.
    Batch::Place place{0, 0, batch.text.size(), 0, 0, 0};
    batch.text += entry.text;
    std::size_t at = 0;
    if (offset_in(entry.text, entry.tag, at)) {
      place.tag_at = place.text_at + at;
    } else {
      place.tag_at = batch.text.size();
      batch.text += entry.tag;
    }
    if (offset_in(entry.text, entry.description, at)) {
      place.description_at = place.text_at + at;
    } else {
      place.description_at = batch.text.size();
      batch.text += entry.description;
    }
    derive_tag8(entry.tag, name);
    // A written tag with the same start is read from the tag's own place, with its own length.
    // `name` serves the next entry too, so anything else is copied.
    if (name.written_tag.data() == entry.tag.data()) {
      place.written_tag_at = place.tag_at;
    } else {
      place.written_tag_at = batch.text.size();
      batch.text += name.written_tag;
    }
    place.tag8_at = batch.text.size();
    batch.text += name.tag8;
    entry.named = true;
    entry.written_tag = name.written_tag;
    entry.tag8 = name.tag8;
    if (plan_ != nullptr) plan_->decide(entry);
    // decide() keeps the base valid only until its next call, which the next entry makes, so the
    // bytes are copied now.
    place.base_at = batch.text.size();
    if (entry.base) batch.text += *entry.base;
    if (repeats_ != nullptr) {
      // One hash serves both the lookup and the digest that same_as_repeats_found() compares.
      std::uint32_t hash = RepeatedTags::hash_of(entry.tag);
      digest_.add(entry.line, hash);
      entry.repeats = repeats_->repeats(entry, hash);
    }
    batch.places.push_back(place);
    batch.entries.push_back(entry);
  }
  // The text has stopped growing and moves no more, so views into it can be made. The old views
  // give only their sizes; their bytes may be gone.
  std::string_view text = batch.text;
  for (std::size_t at = 0; at < batch.entries.size(); ++at) {
    AreaEntry& kept = batch.entries[at];
    const Batch::Place& place = batch.places[at];
    kept.text = text.substr(place.text_at, kept.text.size());
    kept.tag = text.substr(place.tag_at, kept.tag.size());
    kept.description = text.substr(place.description_at, kept.description.size());
    kept.written_tag = text.substr(place.written_tag_at, kept.written_tag.size());
    kept.tag8 = text.substr(place.tag8_at, kept.tag8.size());
    if (kept.base) kept.base = text.substr(place.base_at, kept.base->size());
  }
  return more;
}

void SharedReading::read_all() {
  if (open_problem_ != ReadProblem::kNone) {
    LockGuard guard(lock_);
    done_ = true;
    lock_.wake_all();
    return;
  }
  for (std::uint64_t number = 0;; ++number) {
    Batch& batch = batches_[number % batches_.size()];
    {
      LockGuard guard(lock_);
      while (batch.readers_left > 0 && reading_stages_ > 0) lock_.wait();
      if (reading_stages_ == 0) {
        done_ = true;
        return;
      }
    }
    // Filled without lock_: the slot's count is down to zero and its number is unpublished, so no
    // stage looks at it.
    bool more = fill(batch);
    LockGuard guard(lock_);
    // An empty last batch stays unpublished, so next() can take a first entry without asking.
    if (!batch.entries.empty()) {
      // Stages that left earlier are not counted here; leave() lowers the count only of batches
      // already published.
      batch.readers_left = reading_stages_;
      published_ = number + 1;
    }
    if (!more) {
      problem_ = reader_.problem();
      done_ = true;
    }
    lock_.wake_all();
    if (!more) return;
  }
}

// With lock_ held.
void SharedReading::pass(Stage& stage) {
  if (!stage.holds) return;
  stage.holds = false;
  Batch& batch = batches_[stage.batch % batches_.size()];
  if (--batch.readers_left == 0) lock_.wake_all();
  ++stage.batch;
  stage.next = 0;
}

bool SharedReading::next(int file, AreaEntry& entry) {
  Stage& stage = stages_[static_cast<std::size_t>(file)];
  if (stage.left || stage.at_end) return false;
  // A held batch is not refilled until this stage passes it, so its entries are read without
  // lock_.
  if (stage.holds) {
    const Batch& batch = batches_[stage.batch % batches_.size()];
    if (stage.next < batch.entries.size()) {
      entry = batch.entries[stage.next++];
      return true;
    }
  }
  LockGuard guard(lock_);
  // Passed before the wait: otherwise the reading could wait for this slot while the stage waits
  // for the reading.
  pass(stage);
  while (stage.batch >= published_ && !done_) lock_.wait();
  // Batches published before done_ was set are still given out; the end comes once they are used
  // up.
  if (stage.batch >= published_) {
    stage.at_end = true;
    return false;
  }
  stage.holds = true;
  // A batch holds at least one entry.
  entry = batches_[stage.batch % batches_.size()].entries[stage.next++];
  return true;
}

void SharedReading::leave(int file) {
  LockGuard guard(lock_);
  Stage& stage = stages_[static_cast<std::size_t>(file)];
  if (stage.left) return;
  stage.left = true;
  if (stage.at_end) return;
  // With batch 2 in hand and 5 published, pass() gives up 2 and moves on to 3, and the loop gives
  // up 3 and 4.
  pass(stage);
  // The batches filled since it last took one wait for it no longer.
  for (std::uint64_t number = stage.batch; number < published_; ++number)
    --batches_[number % batches_.size()].readers_left;
  --reading_stages_;
  lock_.wake_all();
}

ReadProblem SharedReading::problem_of(int file) {
  LockGuard guard(lock_);
  return stages_[static_cast<std::size_t>(file)].at_end ? problem_ : open_problem_;
}

bool SharedReading::reads(std::FILE* file) {
  // fill() holds this lock for a whole batch, so a call may wait that long.
  LockGuard guard(reader_lock_);
  return reader_.reads(file);
}
