#include "plan/description_changes.h"

#include <algorithm>

#include "checks/warning_text.h"

const DescriptionSink* DescriptionCheck::sink_of(const AreaTable& table, std::size_t format) {
  const std::string& path = formats_[format]->output(settings_);
  if (!formats_[format]->holds_descriptions() || path.empty()) return nullptr;
  files_.push_back(std::make_unique<File>());
  File& file = *files_.back();
  file.format = format;
  file.sink = [this, &file, &table](std::size_t index, const DescriptionField& field) {
    // The first entry of a tag is the one its reader takes.
    if (index >= file.compared.size()) file.compared.resize(std::max(index + 1, table.size()));
    if (file.compared[index]) return;
    file.compared[index] = true;
    // An entry without a description is the sysop's to lay out: the list
    // changes no description there, and --descriptions gives it none.
    if (!field.present) return;
    const AreaTable::Area& area = table.at(index);
    if (area.chosen && area.first_line != 0) compare(table, file, index, field);
  };
  return &file.sink;
}

void DescriptionCheck::count_once(std::vector<bool>& marks, std::size_t index, std::size_t size,
                                  std::uint64_t& count) {
  if (index >= marks.size()) marks.resize(std::max(index + 1, size));
  if (marks[index]) return;
  marks[index] = true;
  ++count;
}

void DescriptionCheck::compare(const AreaTable& table, File& file, std::size_t index,
                               const DescriptionField& field) {
  // The reader has just found the area by its tag, which confirmed it.
  const AreaTable::Area& area = table.at(index);
  AreaEntry entry;
  if (!table.listed_entry(area, lists_, true, line_, entry)) return;
  // The sysop's own entries keep their descriptions, untold.
  if (keeps(lists_.settings_of(entry), entry.tag)) return;
  std::string_view base = table.base(area);
  std::string_view written = formats_[file.format]->description_written(
      lists_.settings_of(entry), entry, base);
  if (written == field.text) return;
  DescriptionChanges& changes = file.changes;
  ++changes.count;
  count_once(differs_, index, table.size(), differing_);
  DescriptionChange change{std::string(entry.tag), entry.line, std::string(field.text),
                           std::string(written), false, {}};
  if (take_) take(file, entry, base, field, change);
  if (change.taken) {
    ++changes.taken;
    count_once(taken_by_, index, table.size(), taken_);
  }
  changes.shown.push_back(std::move(change));
  // The file is read in its own order: what is kept is cut back now and
  // then to the first lines.
  if (!all_ && changes.shown.size() >= 2 * most_ + 1) keep_first(changes);
}

void DescriptionCheck::take(File& file, const AreaEntry& entry, std::string_view base,
                            const DescriptionField& field, DescriptionChange& change) {
  if (!field.included.empty()) {
    change.not_taken = "its entry is in " + shown(field.included) + ", which the file includes";
    return;
  }
  if (field.at == kNowhere) {
    change.not_taken = "its reader reads its line otherwise than the file holds it (a carriage "
                       "return within it, or a description that goes on in the next line)";
    return;
  }
  Format& format = *formats_[file.format];
  if (!format.field_written(lists_.settings_of(entry), entry, base, field, bytes_,
                            change.not_taken))
    return;
  if (bytes_ == field.line.substr(field.in_line, field.size)) {
    change.not_taken = "what its line takes of the list's text is what it holds";
    return;
  }
  change.taken = true;
  file.changes.edits.push_back(
      {field.at, std::string(field.line), field.in_line, field.size, bytes_});
}

void DescriptionCheck::keep_first(DescriptionChanges& changes) const {
  std::vector<DescriptionChange>& shown = changes.shown;
  auto by_line = [](const DescriptionChange& a, const DescriptionChange& b) {
    return a.line < b.line;
  };
  std::stable_sort(shown.begin(), shown.end(), by_line);
  if (!all_ && shown.size() > most_) shown.resize(most_);
}

void DescriptionCheck::files_read(const std::vector<bool>& unreadable) {
  std::erase_if(files_, [&](const std::unique_ptr<File>& file) {
    return unreadable[file->format];
  });
}

void DescriptionCheck::finish(std::vector<DescriptionChanges>& changes) {
  changes.assign(formats_.size(), {});
  for (std::unique_ptr<File>& kept : files_) {
    File& file = *kept;
    keep_first(file.changes);
    // The readers give each file's fields in its order; the copy takes
    // them in the order of their places all the same.
    std::vector<FieldEdit>& edits = file.changes.edits;
    auto by_place = [](const FieldEdit& a, const FieldEdit& b) { return a.at < b.at; };
    if (!std::is_sorted(edits.begin(), edits.end(), by_place))
      std::sort(edits.begin(), edits.end(), by_place);
    changes[file.format] = std::move(file.changes);
  }
}
