// libFuzzer target: arbitrary bytes as settings file and as bone file,
// through the readers, the short names and all five entry writers, with
// the properties that must hold for any input.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "arealist/area_entry.h"
#include "archive/zip_archive.h"
#include "arealist/bone_lists.h"
#include "arealist/list_source.h"
#include "arealist/tag8.h"
#include "checks/warnings.h"
#include "configured/area_table.h"
#include "ascii/letter_case.h"
#include "formats/husky/husky_cfg.h"
#include "formats/maximus4/maxareas_toml.h"
#include "formats/msgarea/msgarea_ctl.h"
#include "formats/sqafix/sqafix_cfg.h"
#include "formats/squish/squish_cfg.h"
#include "host/disk.h"
#include "settings/settings.h"
#include "configured/new_numbers.h"
#include "runner/shared_reading.h"

namespace {

// A disk that holds no file: no input may make a reader open one of this
// machine's.
class NoFiles final : public Disk {
 public:
  bool exists(const std::string&) const override { return false; }
  std::FILE* open_for_reading(const std::string&) const override { return nullptr; }
  bool rereadable(std::FILE*) const override { return true; }
  bool same_file(std::FILE*, std::FILE*) const override { return false; }
};
const NoFiles kNoFiles;

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

// An in-memory file. An empty text is given as a lone Ctrl-Z, which reads
// the same, because an empty memory stream cannot be opened everywhere.
std::FILE* open_text(std::string& text) {
  if (text.empty()) text = "\x1A";
  std::FILE* file = fmemopen(text.data(), text.size(), "rb");
  check(file != nullptr, "fmemopen");
  return file;
}

// The bone text as a file of this process, which the shared reading of
// the stages opens by its name; in memory where the host has such a
// directory, since it is written for every input.
const std::string& bone_file(const std::string& text) {
  // Removed when the process ends.
  struct Kept {
    std::string path;
    ~Kept() { std::remove(path.c_str()); }
  };
  static const Kept kept{
      std::string(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") +
      "/talverin-fuzz-" + std::to_string(getpid()) + ".na"};
  const std::string& path = kept.path;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  check(file != nullptr, "bone file made");
  check(std::fwrite(text.data(), 1, text.size(), file) == text.size(), "bone file written");
  check(std::fclose(file) == 0, "bone file closed");
  return path;
}

// The text holds `count` lines, each ending in CR LF, and no other LF.
void check_lines(const std::string& text, std::size_t count) {
  std::size_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    check(text[i] != '\0', "no NUL is written");
    if (text[i] != '\n') continue;
    check(i > 0 && text[i - 1] == '\r', "every LF follows a CR");
    ++lines;
  }
  check(lines == count, "line count");
  check(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0,
        "text ends with CR LF");
}

bool starts_with(const std::string& text, std::size_t at, const std::string& part) {
  return text.size() >= at + part.size() && text.compare(at, part.size(), part) == 0;
}

bool ends_continued(std::string_view line) {
  return line.size() >= 2 && line.back() == '\\' && (line[line.size() - 2] == ' ' ||
                                                     line[line.size() - 2] == '\t');
}

// A settings text that the Husky reader reads as it is.
// Whether the text holds the word -d, which the settings check tells of:
// the reader takes the last -d of a line for the description.
bool holds_description_option(const std::string& text) {
  std::istringstream words(text);
  for (std::string word; words >> word;)
    if (word == "-d" || word == "-D") return true;
  return false;
}

bool husky_clean(const std::string& text) {
  return text.find_first_of("`[\r") == std::string::npos &&
         husky_comment_start(" " + text) == std::string::npos && !ends_continued(" " + text);
}

// What the Husky reader gets back of a description: its words joined by
// single spaces, without carriage returns, a backtick and a quote that
// ends a word as "'"; all else as the list has it.
std::string husky_read_back(std::string_view description) {
  std::string words;
  std::string word;
  auto end_word = [&] {
    if (word.empty()) return;
    if (word.back() == '"') word.back() = '\'';
    words += (words.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : description) {
    if (c == ' ' || c == '\t') {
      end_word();
    } else if (c != '\r') {
      word += c == '`' ? '\'' : c;
    }
  }
  end_word();
  return words;
}

// A written Husky line holds no command and goes on in no other line, and
// the reader reads back its tag, its path and its description.
void check_husky_line(std::string text, std::string_view tag, const std::string& base,
                      std::string_view description) {
  // Without a description, HPTSTR's own words come first.
  if (!description.empty()) {
    std::string read;
    check(read_husky_description(std::string_view(text.data(), text.size() - 2), read),
          "Husky description read");
    check(read == husky_read_back(description), "Husky description read back");
  }
  std::string_view line(text.data(), text.size() - 2);
  check(line.find('`') == std::string_view::npos, "no backtick in a Husky line");
  check(!ends_continued(line), "no Husky line ends in a blank and a backslash");
  check(husky_comment_start(line) == std::string_view::npos, "no comment in a Husky line");
  AreaTable table;
  std::vector<std::string> unread;
  check(read_husky_areas(open_text(text), table, 0, kNoFiles, unread), "Husky line read");
  const AreaTable::Area* area = table.find(tag);
  check(area != nullptr && table.tag(*area) == tag, "Husky tag read back");
  check(area != nullptr && table.base(*area) == base, "Husky path read back");
}

// What the reader gets back of a value: its control bytes other than tab
// were written as spaces.
std::string controls_as_spaces(std::string_view value) {
  std::string text(value);
  for (char& c : text) {
    auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) c = ' ';
  }
  return text;
}

// Its size written as a basic string, `"` and `\` escaped.
std::size_t toml_escaped_size(std::string_view text) {
  std::size_t size = text.size();
  for (char c : text) size += c == '"' || c == '\\';
  return size;
}

// What the BBS's start-up copies of an area's strings into its 960-byte
// buffer: a NUL, and each string with its NUL; a relative path as the 119
// characters its system directory may make of it.
std::size_t startup_size(const Settings& settings, const MaxAreasFile::Area& area) {
  const std::string& path = area.path;
  bool absolute = (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
                  (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])));
  std::size_t path_size = absolute ? std::min<std::size_t>(path.size(), 119) : 119;
  std::string origin = settings.ORIGIN;
  std::string_view text;
  if (origin_text_after_addresses(settings.ORIGIN, text)) origin = text;
  std::size_t division = settings.MAXDIV.empty() ? 0 : settings.MAXDIV.size() + 1;
  return 1 + division + area.name.size() + 1 + settings.DEFACS.size() + 1 + path_size + 1 +
         area.tag.size() + 1 + area.description.size() + 1 + origin.size() + 1 + 3;
}

// A written [[area]] table parses, reads back with the name, tag, path and
// description written (the description cut where it was cut), and fits
// the start-up buffer.
void check_maxareas_table(const Settings& settings, std::string text, std::string_view name,
                          std::string_view tag, std::string_view base,
                          std::string_view description, bool cut) {
  MaxAreasFile contents;
  check(read_maxareas_file(open_text(text), contents), "Maximus table read");
  check(contents.problem.empty(), "Maximus table parses");
  check(contents.areas.size() == 1, "one Maximus area");
  const MaxAreasFile::Area& area = contents.areas[0];
  check(startup_size(settings, area) <= 960, "Maximus strings fit start-up");
  check(area.name == controls_as_spaces(name), "Maximus name read back");
  check(area.tag == controls_as_spaces(tag), "Maximus tag read back");
  check(area.path == controls_as_spaces(base), "Maximus path read back");
  std::string whole = controls_as_spaces(description);
  if (cut)
    check(area.description.size() < whole.size() && whole.rfind(area.description, 0) == 0,
          "Maximus description cut");
  else
    check(area.description == whole, "Maximus description read back");
}

}  // namespace

// What a reader of existing entries gave for each entry, in its order:
// its tag without regard to case and its description, each as a hash, so
// that an input's many entries cost no copies.
struct HeldEntry {
  std::size_t tag;
  bool present;
  std::size_t text;
  std::uint64_t at;
  std::size_t size;
};

std::size_t tag_key(std::string_view tag) {
  std::size_t key = 14695981039346656037u;
  for (char c : tag) key = (key ^ static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c)) *
                           1099511628211u;
  return key;
}

// The first field that lies in the file, with its entry, tag, text, line
// and whole entry.
struct FirstField {
  std::size_t entry = ~std::size_t{0};
  std::string tag;
  std::string text;
  std::string line;
  std::size_t in_line = 0;
  std::string whole;
  std::size_t in_whole = 0;
};

// Reads `text` as a file of `format`, as output file `file` of `table`,
// with what its reader gives of each entry's description in `held`; each
// field that lies in the file lies where the text holds it.
bool read_held(Format& format, const Settings& settings, std::string& text, AreaTable& table,
               int file, std::vector<HeldEntry>& held, FirstField& first) {
  held.clear();
  first = FirstField{};
  DescriptionSink each = [&](std::size_t index, const DescriptionField& field) {
    std::string_view tag = table.tag(table.at(index));
    if (field.at != kNowhere) {
      check(field.at + field.size <= text.size() &&
                text.compare(field.at, field.size, field.line, field.in_line, field.size) == 0,
            "a field lies where the file holds it");
      if (field.present && first.entry == ~std::size_t{0})
        first = {held.size(),          std::string(tag),        std::string(field.text),
                 std::string(field.line), field.in_line, std::string(field.whole),
                 field.in_whole};
    }
    held.push_back({tag_key(tag), field.present, std::hash<std::string_view>{}(field.text),
                    field.at, field.size});
  };
  return format.read_configured(settings, kNoFiles, open_text(text), table, file, &each);
}

// The list's description in place of the first field that lies in the
// file leaves the reader seeing the same entries, that one's field where
// it was put; for the formats that cut a short text nowhere, the text the
// stage would write.
void check_description_edit(Format& format, const Settings& settings, const std::string& text,
                            std::string_view description, bool reads_as_written,
                            const std::vector<HeldEntry>& before, const FirstField& first) {
  if (first.entry == ~std::size_t{0}) return;
  const HeldEntry& edited = before[first.entry];
  AreaEntry area{first.tag, description, 1};
  DescriptionField field;
  field.text = first.text;
  field.at = edited.at;
  field.size = edited.size;
  field.line = first.line;
  field.in_line = first.in_line;
  field.whole = first.whole;
  field.in_whole = first.in_whole;
  std::string bytes;
  std::string why;
  if (!format.field_written(settings, area, "", field, bytes, why)) return;
  std::string changed = text;
  changed.replace(edited.at, edited.size, bytes);
  std::vector<HeldEntry> after;
  AreaTable table;
  FirstField unused;
  check(read_held(format, settings, changed, table, 0, after, unused), "an edited file is read");
  check(after.size() == before.size(), "an edit keeps the entries");
  for (std::size_t at = 0; at < before.size(); ++at) {
    // Another file of the run may have given the table the tag first, in
    // its own case.
    check(after[at].tag == before[at].tag && after[at].present == before[at].present,
          "an edit keeps each entry");
    if (at != first.entry) {
      check(after[at].text == before[at].text, "an edit keeps the other descriptions");
      continue;
    }
    // A value put after a keyword that had none brings its own blanks.
    check(after[at].size == 0 ||
              (after[at].at >= edited.at &&
               after[at].at + after[at].size <= edited.at + bytes.size()),
          "the edited field is where it was put");
    // The readers drop a carriage return, which a list's text may hold.
    // The stages write no tag that a blank or a quote would split.
    if (reads_as_written && description.size() < 100 && first.line.size() < 4000 &&
        description.find('\r') == std::string_view::npos &&
        first.tag.find_first_of(" \t\"") == std::string::npos)
      check(after[at].text ==
                std::hash<std::string_view>{}(format.description_written(settings, area, "")),
            "the edited field reads as written");
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::string settings_text = input.ConsumeRandomLengthString(4096);
  std::string bone_text = input.ConsumeRemainingBytesAsString();

  Settings settings;
  init(settings);
  {
    TextReader reader(open_text(settings_text));
    std::string line;
    while (reader.read_line(line)) {
      check(line.find('\n') == std::string::npos, "no LF in a line");
      check(line.find('\0') == std::string::npos, "no NUL in a line");
      apply_setting_line(line, settings);
    }
  }
  check(settings.SQPATH.empty() || settings.SQPATH.back() == '\\' ||
            settings.SQPATH.back() == '/',
        "SQPATH ends in a separator");

  // The Husky lines hold the settings' text as it is; only where that holds
  // no trap of its own do they show what the bone file's text does.
  bool husky_settings_clean = !settings.SQPATH.empty() && husky_clean(settings.SQPATH) &&
                              husky_clean(settings.GROUP) && husky_clean(settings.HPTSTR) &&
                              !holds_description_option(settings.HPTSTR) &&
                              settings.SQPATH.find_first_of(" \t") == std::string::npos &&
                              settings.GROUP.find_first_of(" \t") == std::string::npos;

  MaxareasLayout maxareas_layout(settings);

  // The warnings see every entry; their report would read the bone file by
  // its path, which here names no file. Each writer below is its own stage.
  settings.BONE.clear();
  SquishFormat squish;
  SqafixFormat sqafix;
  MsgareaFormat msgarea;
  HuskyFormat husky;
  MaximusFormat maximus;
  const std::vector<Format*> formats{&squish, &sqafix, &msgarea, &husky, &maximus};
  // Every writer runs here, whatever files the settings name.
  const std::vector<const Format*> every(formats.begin(), formats.end());
  std::vector<const Format*> naming_bases;
  for (const Format* format : every)
    if (format->names_base()) naming_bases.push_back(format);
  BoneLists lists;
  lists.add(settings);
  Warnings warnings(lists,
                    {[&](std::string_view tag) { return taken_by_one_of(every, settings, tag); },
                     [&](std::string_view tag) {
                       return taken_by_one_of(naming_bases, settings, tag);
                     },
                     [&](std::string_view tag) { return !tosser_takes(tag); }, true});
  sqafix.check_stage(lists);
  msgarea.check_stage(lists);
  maximus.check_lists(lists, {});

  MsgareaLayout layout(settings);
  // The entries come as the stages get them side by side, from the one
  // reading of the list; a direct reading of the same text, entry by entry,
  // tells that none is lost, changed or added. The reading has room for the
  // whole list (a batch is full at 1,024 entries or 256 KiB of text, and
  // an entry takes a byte of the list and at most twice as many more) and
  // is read first, on this thread, so that an input always takes one path
  // through it.
  Settings listed = settings;
  listed.BONE = bone_file(bone_text);
  BoneLists shared_lists;
  shared_lists.add(listed);
  // The list as the run reads it: the text itself, or what a zip archive
  // or an AREAS.BBS gives. Whatever the bytes, what is read is no more
  // than the largest member.
  std::string list_text = bone_text;
  ListSource source = open_list_source(host_disk(), listed.BONE);
  if (source.problem == ReadProblem::kNone) {
    std::rewind(source.text);
    list_text.clear();
    char piece[4096];
    for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, source.text)) > 0;)
      list_text.append(piece, got);
    check(list_text.size() <= kLargestMember || list_text == bone_text, "a member's size bound");
  }
  if (source.text != nullptr && source.text != source.named) std::fclose(source.text);
  if (source.named != nullptr) std::fclose(source.named);
  SharedReading reading(shared_lists, nullptr, 1, list_text.size() / 256 + 2);
  bool shared = reading.open() == ReadProblem::kNone;
  // Wide text opens as a source and is refused by the reading.
  check(!shared || source.problem == ReadProblem::kNone, "the shared reading opens the list alike");
  BoneReader bone(open_text(list_text));
  ShortName derived;
  auto next_entry = [&](AreaEntry& entry) {
    AreaEntry direct;
    bool more = bone.read_area_entry(direct);
    if (!shared) {
      entry = direct;
      return more;
    }
    bool got = reading.next(0, entry);
    check(got == more, "the shared reading gives every entry");
    if (!got) return false;
    check(entry.tag == direct.tag && entry.description == direct.description &&
              entry.line == direct.line && entry.text == direct.text,
          "the shared reading gives the entry as it is");
    derive_tag8(entry.tag, derived);
    check(entry.named && entry.written_tag == derived.written_tag && entry.tag8 == derived.tag8,
          "the shared reading derives the short name");
    return true;
  };
  AreaEntry entry;
  NewNumbers numbers(settings.num1);
  std::int32_t number = static_cast<std::int32_t>(static_cast<std::uint32_t>(settings.num1) - 1u);
  // Made once for every entry, as the stages make them, so that an input
  // costs few allocations.
  ShortName name;
  TextBuffer buffer;
  TextBuffer scratch;
  std::string text;
  std::string base;
  auto write_entries = [&] {
    while (next_entry(entry)) {
      check(entry.tag.find(' ') == std::string::npos, "no space in a tag");
      check(entry.description.empty() || (entry.description.front() != ' ' &&
                                          entry.description.back() != ' '),
            "no outer spaces in a description");

      short_name_of(entry, name);
      check(name.tag8.size() <= 8, "tag8 holds at most 8 characters");
      check(name.written_tag.size() == entry.tag.size(), "written tag keeps its length");

      base = settings.SQPATH;
      base += name.tag8;
      warnings.check_area(entry, name);
      if (tosser_takes(entry.tag)) {
        buffer.clear();
        squish_entry(settings, name.written_tag, base, buffer);
        squish.check_path(entry, base);
        text = buffer.view();
        check_lines(text, 1);
        check(starts_with(text, 0, "EchoArea " + std::string(name.written_tag) + " "),
              "Squish tag");
        if (name.written_tag.size() < 23)
          check(starts_with(text, 32, base), "Squish path in column 33");

        buffer.clear();
        SqafixFit fit = sqafix_entry(settings, entry, buffer);
        sqafix.check_fit(entry, fit);
        text = buffer.view();
        check_lines(text, 1);
        check(starts_with(text, 0, "EchoArea " + std::string(entry.tag) + " "), "SqaFix tag");
        check(fit.too_long || text.size() - 2 <= kMaxSqafixLine, "SqaFix line fits");
      }

      if (control_file_takes(settings, entry.tag)) {
        buffer.clear();
        std::int32_t before = number;
        if (settings.numbered) number = numbers.next(entry);
        MsgareaLines lines;
        msgarea_entry(layout, entry, name, base, number, buffer, lines);
        msgarea.check_area(entry, name, lines, layout);
        check(lines.path.size() == 17 + base.size(), "the Path line is shown whole");
        check(lines.desc.size() <= kMaxControlLine && lines.tag.size() <= kMaxControlLine,
              "Desc and Tag lines fit");
        text = buffer.view();
        check_lines(text, 9);
        check(text.find("\r\n         Path    " + base + "\r\n") != std::string::npos,
              "MsgArea path names the Squish base");
        if (settings.numbered)
          check(static_cast<std::uint32_t>(number) - static_cast<std::uint32_t>(before) == 1u,
                "number moves on by one");
        else
          check(number == before, "named areas keep the number");
      } else {
        msgarea.leave_out_area(entry);
      }

      if (maxareas_takes_tag(settings, entry.tag)) {
        buffer.clear();
        scratch.clear();
        std::int32_t table_number = 7;
        MaxareasChanges changes =
            maxareas_entry(maxareas_layout, entry, name, base, table_number, scratch, buffer);
        maximus.check_area(entry, base, changes);
        text = buffer.view();
        check_lines(text, 9 + (settings.MAXDIV.empty() ? 0 : 1));
        if (!maxareas_layout.long_line && toml_escaped_size(base) <= kMaxTomlValue)
          check_maxareas_table(settings, text, settings.numbered ? "7" : name.written_tag,
                               name.written_tag, base, scratch.view(), changes.description_cut);
      } else {
        maximus.leave_out_area(entry);
      }

      if (husky_takes_tag(entry.tag)) {
        buffer.clear();
        husky.count_changes(entry, husky_entry(settings, entry, base, buffer));
        text = buffer.view();
        check_lines(text, 1);
        if (husky_settings_clean) check_husky_line(text, entry.tag, base, entry.description);
      } else {
        husky.plan_leaves_out(entry);
      }
    }
    reading.leave(0);
  };
  if (shared) reading.read_all();
  write_entries();
  if (std::FILE* sink = std::fopen("/dev/null", "w")) {
    warnings.report_areas(sink);
    for (const Format* format : formats)
      for (ReportPart part : {ReportPart::kBeforeShortNames, ReportPart::kAfterShortNames,
                              ReportPart::kLast})
        format->report(sink, part);
    warnings.report_short_names(sink);
    std::fclose(sink);
  }

  // The same bytes as each of the three configuration files: every area
  // found is found again by its tag in any case, with its base in use.
  AreaTable table;
  // Includes (and Squish's AreasBBS) would open files of this machine by
  // any name: such texts go only to the reader that names none. Whether a
  // text names one is told from the text as the readers see it (each CR
  // dropped, up to a Ctrl-Z, each line up to a NUL), its lines also joined
  // as a Husky line ending in a backslash joins the next.
  bool names_files = false;
  {
    std::string as_read;
    std::string joined;
    TextReader reader(open_text(bone_text));
    std::string line;
    while (reader.read_line(line)) {
      as_read += upper_case(line) + '\n';
      for (char c : line)
        if (c != ' ' && c != '\t' && c != '\\') joined += to_upper(c);
    }
    for (const char* word : {"INCLUDE", "AREASBBS"})
      names_files |= as_read.find(word) != std::string::npos ||
                     joined.find(word) != std::string::npos;
  }
  // What each gives of its entries' descriptions, for the edits below.
  std::vector<HeldEntry> sqafix_held, msgarea_held, husky_held, maximus_held;
  FirstField sqafix_first, msgarea_first, husky_first, maximus_first;
  check(read_held(sqafix, settings, bone_text, table, 1, sqafix_held, sqafix_first),
        "SqaFix file read");
  if (!names_files) {
    check(read_squish_areas(open_text(bone_text), "squish.cfg", table, 0, kNoFiles), "Squish file read");
    check(read_held(msgarea, settings, bone_text, table, 2, msgarea_held, msgarea_first),
          "MsgArea.Ctl read");
    check(read_held(husky, settings, bone_text, table, 3, husky_held, husky_first),
          "Husky file read");
  }
  // A description of the list takes the place of the first field found.
  std::string description = "FIDONEWS";
  {
    std::string first_text = bone_text;
    BoneReader first(open_text(first_text));
    AreaEntry entry;
    if (first.read_area_entry(entry)) description = entry.description;
  }
  check_description_edit(sqafix, settings, bone_text, description, true, sqafix_held,
                         sqafix_first);
  // A text without a table header holds no Maximus area.
  AreaTable as_maximus;
  if (bone_text.find("[[") != std::string::npos &&
      read_held(maximus, settings, bone_text, as_maximus, 0, maximus_held, maximus_first))
    check_description_edit(maximus, settings, bone_text, description, false, maximus_held,
                           maximus_first);
  if (!names_files) {
    check_description_edit(msgarea, settings, bone_text, description, false, msgarea_held,
                           msgarea_first);
    check_description_edit(husky, settings, bone_text, description, husky_settings_clean,
                           husky_held, husky_first);
  }
  for (std::size_t index = 0; index < table.size(); ++index) {
    const AreaTable::Area& area = table.at(index);
    std::string tag(table.tag(area));
    check(!tag.empty(), "no empty tag");
    check(table.find(upper_case(tag)) == &area, "tag found without case");
    std::string base(table.base(area));
    if (!base.empty()) check(table.base_in_use(base), "base in use");
  }
  return 0;
}
