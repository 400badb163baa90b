// --check: every file the settings name read as its program reads it, and
// each finding told on a line of its own, as a compiler tells it: the file
// and line, what it is, and what the program does with it. Nothing is
// changed and no lock is taken.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>

#include "ascii/letter_case.h"
#include "checks/warning_text.h"
#include "control/messages.h"
#include "control/run.h"
#include "formats/squish/squish_cfg.h"
#include "host/host_files.h"
#include "host/side_by_side.h"

namespace {

using Findings = std::vector<ConfigurationFinding>;

std::string where(const ConfiguredPlace& place) {
  return place.line == 0 ? place.file : place.file + ":" + std::to_string(place.line);
}

// "line 3", or "squish.inc:3" when the first is in another file.
std::string first_at(const ConfiguredPlace& first, const ConfiguredPlace& again) {
  return first.file == again.file ? "line " + std::to_string(first.line) : where(first);
}

// How two texts of areas compare: tags without regard to case, paths as
// DOS compares them ("\\" and "/" alike, in any case), or byte for byte.
enum class Compare { kLetters, kDosPath, kExact };

char folded(char c, Compare how) {
  if (how == Compare::kExact) return c;
  c = to_upper(c);
  return how == Compare::kDosPath && c == '/' ? '\\' : c;
}

std::uint64_t key_hash(std::string_view text, Compare how) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(folded(c, how))) * 1099511628211ull;
  return hash;
}

bool same_key(std::string_view a, std::string_view b, Compare how) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); ++at)
    if (folded(a[at], how) != folded(b[at], how)) return false;
  return true;
}

using TextOf = std::string_view (ConfiguredLog::*)(std::size_t) const;

// The areas of one log by a text of theirs, each key once: open addressing
// over the areas' indices, each slot with a part of its key's hash that
// spares most comparisons; no copy of a text.
class AreaIndex {
 public:
  static constexpr std::size_t kNone = ~std::size_t{0};

  AreaIndex(const ConfiguredLog& log, TextOf text, Compare how)
      : log_(log), text_(text), how_(how) {
    std::size_t size = 16;
    while (size < 2 * log.size()) size *= 2;
    slots_.assign(size, 0);
  }

  // The area that holds the key of area `at` already; else kNone, and
  // area `at` holds it from now on.
  std::size_t add(std::size_t at) {
    std::string_view key = (log_.*text_)(at);
    std::uint64_t hash = key_hash(key, how_);
    std::size_t slot = slot_of(key, hash);
    if (slots_[slot] != 0) return index_in(slots_[slot]);
    slots_[slot] = (hash >> 32 << 32) | (at + 1);
    return kNone;
  }
  // The area that holds the key `key`, or kNone.
  std::size_t find(std::string_view key) const {
    std::size_t slot = slot_of(key, key_hash(key, how_));
    return slots_[slot] == 0 ? kNone : index_in(slots_[slot]);
  }

 private:
  static std::size_t index_in(std::uint64_t slot) { return (slot & 0xFFFFFFFFu) - 1; }

  std::size_t slot_of(std::string_view key, std::uint64_t hash) const {
    std::size_t mask = slots_.size() - 1;
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    while (slots_[slot] != 0 && (slots_[slot] >> 32 != hash >> 32 ||
                                 !same_key((log_.*text_)(index_in(slots_[slot])), key, how_)))
      slot = (slot + 1) & mask;
    return slot;
  }

  const ConfiguredLog& log_;
  TextOf text_;
  Compare how_;
  std::vector<std::uint64_t> slots_;
};

struct CheckedFile {
  Format* format = nullptr;
  std::string path;
  ConfiguredLog log;
  bool read = false;
  // Its areas by tag, the first of each; and of a tag declared again, the
  // last declaration, by the first.
  std::optional<AreaIndex> tags;
  std::unordered_map<std::size_t, std::size_t> later;
  Findings findings;  // within it
  bool opened = false;
  std::vector<bool> first;  // by area: the first declaration of its tag

  // The declaration of a tag that its program goes by: the last.
  std::size_t last_of(std::size_t first) const {
    auto found = later.find(first);
    return found == later.end() ? first : found->second;
  }
};

Compare paths_of(const Format& format) {
  return format.dos_paths() ? Compare::kDosPath : Compare::kExact;
}

// Within one file and its includes: a tag twice, two tags on one base, a
// name of the BBS twice.
void check_within(CheckedFile& file, Findings& findings) {
  const Format& format = *file.format;
  const ConfiguredLog& log = file.log;
  bool tosser = format.role() == Format::Role::kTosser;
  bool bbs = format.role() == Format::Role::kBbs;
  Compare paths = paths_of(format);
  AreaIndex& tags = file.tags.emplace(log, &ConfiguredLog::tag, Compare::kLetters);
  std::optional<AreaIndex> bases, names;
  if (tosser) bases.emplace(log, &ConfiguredLog::base, paths);
  if (bbs) names.emplace(log, &ConfiguredLog::name, Compare::kLetters);
  file.first.assign(log.size(), false);
  for (std::size_t at = 0; at < log.size(); ++at) {
    std::string_view tag = log.tag(at);
    if (tag.empty()) continue;
    std::size_t first = tags.add(at);
    file.first[at] = first == AreaIndex::kNone;
    if (first != AreaIndex::kNone) {
      file.later[first] = at;
      Format::TagAgain again = format.tag_again(same_key(log.base(first), log.base(at), paths));
      findings.push_back({log.place(at), again.error,
                          std::string(tag) + " again (first at " +
                              first_at(log.place(first), log.place(at)) + "): " + again.what});
    }
    if (tosser && !log.base(at).empty())
      if (std::size_t first = bases->add(at);
          first != AreaIndex::kNone && !same_key(log.tag(first), tag, Compare::kLetters))
        findings.push_back({log.place(at), false,
                            std::string(tag) + " and " + std::string(log.tag(first)) + " (" +
                                first_at(log.place(first), log.place(at)) +
                                ") share the message base " + std::string(log.base(at)) +
                                ": both echoes are tossed into one base"});
    if (bbs && !log.name(at).empty())
      if (std::size_t first = names->add(at); first != AreaIndex::kNone)
        findings.push_back({log.place(at), false,
                            "area name " + std::string(log.name(at)) + " again (first at " +
                                first_at(log.place(first), log.place(at)) +
                                "): the BBS has two areas of one name"});
  }
}

// The areas of a file its program never sees: those after a Ctrl-Z, where
// it stops reading.
void check_after_ctrl_z(const CheckedFile& file, const Disk& disk, Findings& findings) {
  const char* entry = file.format->entry_word();
  std::FILE* in = disk.open_for_reading(file.path);
  if (in == nullptr) return;
  std::uint64_t line = 1;
  std::uint64_t after = 0;
  std::uint64_t entries = 0;
  bool past = false;
  std::string current;
  auto end_line = [&] {
    std::string_view text = trim_blanks(current);
    std::size_t word = text.find_first_of(" \t");
    if (same_letters(text.substr(0, word), entry)) ++entries;
    current.clear();
  };
  std::vector<char> piece(1 << 20);
  for (std::size_t got; (got = std::fread(piece.data(), 1, piece.size(), in)) > 0;) {
    const char* start = piece.data();
    const char* end = start + got;
    if (!past) {
      // Most files hold none: only the lines are counted, up to one.
      const char* stop = static_cast<const char*>(std::memchr(start, 0x1A, got));
      line += static_cast<std::uint64_t>(std::count(start, stop != nullptr ? stop : end, '\n'));
      if (stop == nullptr) continue;
      past = true;
      after = line;
      start = stop + 1;
    }
    for (const char* at = start; at < end; ++at) {
      if (*at == '\n') end_line();
      else if (*at != '\r') current += *at;
    }
  }
  if (past) end_line();
  std::fclose(in);
  if (entries > 0)
    findings.push_back({{file.path, after}, true,
                        std::to_string(entries) + " " + entry + " entr" +
                            (entries == 1 ? "y" : "ies") +
                            " after a Ctrl-Z: its program stops reading there and never sees "
                            "them"});
}

// SqaFix takes an area only when the file its SquishCfg names declares it
// in an EchoArea line of its own.
void check_sqafix_against_squish(const CheckedFile& sqafix, const std::vector<CheckedFile>& files,
                                 const Disk& disk, Findings& findings) {
  const std::string& named = sqafix.log.squish_cfg();
  if (named.empty()) return;
  const ConfiguredLog* squish = nullptr;
  std::string squish_path;
  for (const CheckedFile& file : files)
    if (std::strcmp(file.format->keyword(), "SQCFG") == 0 && file.read &&
        (file.path == named || name_one_file(file.path, named))) {
      squish = &file.log;
      squish_path = file.path;
    }
  ConfiguredLog own;
  if (squish == nullptr) {
    std::FILE* in = disk.open_for_reading(named);
    AreaTable table;
    if (in == nullptr || !read_squish_areas(in, named, table, 0, disk, nullptr, &own)) {
      findings.push_back({sqafix.log.squish_cfg_place(), true,
                          "SquishCfg " + named + " cannot be read: SqaFix stops at start-up"});
      return;
    }
    squish = &own;
    squish_path = named;
  }
  // The file's own EchoArea lines, and those of the files it includes.
  AreaIndex declared(*squish, &ConfiguredLog::tag, Compare::kLetters);
  AreaIndex anywhere(*squish, &ConfiguredLog::tag, Compare::kLetters);
  for (std::size_t at = 0; at < squish->size(); ++at) {
    if (squish->file(at) == squish_path) declared.add(at);
    anywhere.add(at);
  }
  const ConfiguredLog& log = sqafix.log;
  for (std::size_t at = 0; at < log.size(); ++at) {
    std::string tag(log.tag(at));
    if (declared.find(tag) != AreaIndex::kNone) continue;
    bool included = anywhere.find(tag) != AreaIndex::kNone;
    findings.push_back(
        {log.place(at), true,
         tag + " is not declared by an EchoArea line of " + named +
             (included ? " itself (only of a file it includes, which SqaFix does not read)" : "") +
             ": SqaFix stops at start-up (\"Area " + tag + " is not defined\")"});
  }
}

// Between a tosser's file and a BBS's: the areas one has and the other
// lacks, and the message bases they name for one area.
void check_tosser_against_bbs(const CheckedFile& tosser, const CheckedFile& bbs,
                              Findings& findings) {
  Compare paths = tosser.format->dos_paths() || bbs.format->dos_paths() ? Compare::kDosPath
                                                                          : Compare::kExact;
  const ConfiguredLog& tossed = tosser.log;
  const ConfiguredLog& shown = bbs.log;
  const AreaIndex& on_bbs = *bbs.tags;
  const AreaIndex& by_tosser = *tosser.tags;
  for (std::size_t first = 0; first < tossed.size(); ++first) {
    if (!tosser.first[first]) continue;
    // An area declared twice is tossed into its later base.
    std::size_t at = tosser.last_of(first);
    std::size_t found = on_bbs.find(tossed.tag(at));
    if (found == AreaIndex::kNone) {
      findings.push_back({tossed.place(at), false,
                          std::string(tossed.tag(at)) + " is tossed, but " + bbs.path +
                              " shows no such area: its mail is read by nobody"});
      continue;
    }
    std::string_view base = tossed.base(at);
    std::string_view shown_base = shown.base(found);
    if (!base.empty() && !shown_base.empty() && !same_key(base, shown_base, paths))
      findings.push_back({shown.place(found), false,
                          std::string(shown.tag(found)) + " shows " + std::string(shown_base) +
                              ", where " + tosser.path + " tosses its mail into " +
                              std::string(base) + ": users read an empty area"});
  }
  for (std::size_t at = 0; at < shown.size(); ++at)
    if (!shown.tag(at).empty() && by_tosser.find(shown.tag(at)) == AreaIndex::kNone)
      findings.push_back({shown.place(at), false,
                          std::string(shown.tag(at)) + " is shown, but " + tosser.path +
                              " does not toss it: it never gets mail"});
}

// "N areas: A, B and C" of at most this many names.
constexpr std::size_t kNamesTold = 10;

bool plays(const CheckedFile& file, Format::Role role) {
  return file.read && file.format->role() == role;
}

// Whether the tosser's file and the BBS's serve one another: those of one
// host's paths (Squish and MsgArea.Ctl, Husky and Maximus 4), or any two
// when one has no such partner.
bool pairs(const CheckedFile& tosser, const CheckedFile& bbs, const std::vector<CheckedFile>& files) {
  if (!plays(tosser, Format::Role::kTosser) || !plays(bbs, Format::Role::kBbs)) return false;
  if (tosser.format->dos_paths() == bbs.format->dos_paths()) return true;
  auto partner = [&](const CheckedFile& of, Format::Role role) {
    return std::any_of(files.begin(), files.end(), [&](const CheckedFile& other) {
      return plays(other, role) && other.format->dos_paths() == of.format->dos_paths();
    });
  };
  return !partner(tosser, Format::Role::kBbs) && !partner(bbs, Format::Role::kTosser);
}

// The tags the lists list, as a log of their own and its index.
struct ListedTags {
  ConfiguredLog log;
  std::optional<AreaIndex> tags;  // none when a list could not be read
};

void read_listed(Run& run, ListedTags& listed) {
  ListsReader reader(run.lists);
  reader.keep_skipped();
  if (reader.open() != ReadProblem::kNone) return;
  AreaEntry entry;
  const std::string none;
  while (reader.read_area_entry(entry)) listed.log.area(none, entry.line, entry.tag, {});
  if (reader.problem() != ReadProblem::kNone) return;
  AreaIndex& tags = listed.tags.emplace(listed.log, &ConfiguredLog::tag, Compare::kLetters);
  for (std::size_t at = 0; at < listed.log.size(); ++at) tags.add(at);
}

// The areas of a file that no list lists, as the weekly report tells them.
void check_listed(const Run& run, const CheckedFile& file, const ListedTags& listed,
                  Findings& findings) {
  const ConfiguredLog& log = file.log;
  if (!listed.tags || !file.tags) return;
  auto kept = [&](std::string_view tag) {
    return std::any_of(run.settings_files.begin(), run.settings_files.end(),
                       [&](const SettingsFile& one) { return keeps(one.settings, tag); });
  };
  std::vector<std::string> unlisted;
  std::size_t count = 0;
  for (std::size_t at = 0; at < log.size(); ++at) {
    // Each tag once, at its first declaration.
    if (!file.first[at] || listed.tags->find(log.tag(at)) != AreaIndex::kNone ||
        kept(log.tag(at)))
      continue;
    if (unlisted.size() < kNamesTold) unlisted.emplace_back(log.tag(at));
    ++count;
  }
  if (count == 0) return;
  std::string names;
  for (std::size_t at = 0; at < unlisted.size(); ++at)
    names += (at == 0 ? "" : ", ") + unlisted[at];
  if (count > unlisted.size()) names += " and " + std::to_string(count - unlisted.size()) + " more";
  findings.push_back({{file.path, 0}, false,
                      std::to_string(count) + (count == 1 ? " area" : " areas") +
                          " that no list lists: " + names});
}

// A leaf node's linked tags that no file configures.
void check_linked(const Run& run, const std::vector<CheckedFile>& files, Findings& findings) {
  const std::vector<std::string>& patterns = run.choice.patterns();
  for (std::size_t at = 0; at < patterns.size(); ++at) {
    const PatternOrigin& origin = run.choice.origin(at);
    if (origin.file.empty() || patterns[at].find_first_of("*?") != std::string::npos) continue;
    bool configured = std::any_of(files.begin(), files.end(), [&](const CheckedFile& file) {
      return file.tags && file.tags->find(patterns[at]) != AreaIndex::kNone;
    });
    if (!configured)
      findings.push_back({{origin.file, origin.line}, false,
                          patterns[at] + " is linked, but no file configures it"});
  }
}

void tell(std::FILE* out, const Findings& findings) {
  for (const ConfigurationFinding& finding : findings)
    print(out, escaped(where(finding.place)) + ": " + (finding.error ? "error: " : "warning: ") +
                   escaped(finding.text) + "\n");
}

// Reads one file as its program does and checks it within itself.
void read_and_check(CheckedFile& file, const Settings& settings, const Disk& disk) {
  const std::string& path = file.path;
  std::FILE* in = disk.exists(path) ? disk.open_for_reading(path) : nullptr;
  if (in == nullptr) {
    std::string why = !disk.exists(path) ? "The file does not exist." : why_unreadable(errno);
    file.findings.push_back({{path, 0}, true, std::string(file.format->file_kind()) + ": " + why});
    return;
  }
  file.opened = true;
  file.read = file.format->check_configured(settings, disk, in, file.log);
  if (!file.read) {
    ConfigurationFinding unread;
    unread.place.file = path;
    unread.error = true;
    unread.text = file.format->why_unread();
    if (unread.text.empty()) unread.text = "The file cannot be read.";
    file.findings.push_back(std::move(unread));
  }
  check_within(file, file.findings);
  check_after_ctrl_z(file, disk, file.findings);
}

}  // namespace

int check_configuration(Run& run) {
  const Disk& disk = run.lists.disk();
  std::vector<CheckedFile> files;
  // Each file's index of its tags refers to its log: the files stay where
  // they are made.
  files.reserve(run.formats.size());
  for (Format* format : run.formats) {
    const std::string& path = format->output(*run.settings);
    if (path.empty()) continue;
    CheckedFile& file = files.emplace_back();
    file.format = format;
    file.path = path;
  }
  // Each file is read and checked on a thread of its own, as its own
  // format's reader and log are its own, and the lists beside them; then
  // what lies between them, each pair of files on a thread of its own.
  ListedTags listed;
  std::vector<std::function<void()>> tasks;
  for (CheckedFile& file : files)
    tasks.push_back([&file, &run, &disk] { read_and_check(file, *run.settings, disk); });
  run_side_by_side(tasks, [&run, &listed] {
    if (!run.settings->BONE.empty()) read_listed(run, listed);
  });
  std::vector<Findings> between;
  // Each task finds into its own place, made before any starts.
  between.reserve(files.size() * (files.size() + 2) + 1);
  tasks.clear();
  for (const CheckedFile& file : files) {
    if (file.read && file.format->role() == Format::Role::kAreafix)
      tasks.push_back([&file, &files, &disk, &found = between.emplace_back()] {
        check_sqafix_against_squish(file, files, disk, found);
      });
    tasks.push_back([&file, &run, &listed, &found = between.emplace_back()] {
      check_listed(run, file, listed, found);
    });
    for (const CheckedFile& bbs : files)
      if (pairs(file, bbs, files))
        tasks.push_back([&file, &bbs, &found = between.emplace_back()] {
          check_tosser_against_bbs(file, bbs, found);
        });
  }
  run_side_by_side(tasks, [&run, &files, &found = between.emplace_back()] {
    check_linked(run, files, found);
  });
  Findings findings;
  bool unreadable = false;
  for (const CheckedFile& file : files) {
    findings.insert(findings.end(), file.findings.begin(), file.findings.end());
    findings.insert(findings.end(), file.log.findings().begin(), file.log.findings().end());
    unreadable |= !file.opened;
  }
  for (const Findings& found : between) findings.insert(findings.end(), found.begin(), found.end());
  // In the order of the files, then of their lines.
  std::map<std::string, std::size_t> order;
  for (const CheckedFile& file : files) order.emplace(file.path, order.size());
  auto rank = [&](const ConfigurationFinding& finding) {
    auto found = order.find(finding.place.file);
    return std::make_pair(found == order.end() ? order.size() : found->second, finding.place.line);
  };
  std::stable_sort(findings.begin(), findings.end(),
                   [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
  tell(run.console, findings);
  std::size_t errors = 0;
  for (const ConfigurationFinding& finding : findings) errors += finding.error ? 1 : 0;
  std::size_t warnings = findings.size() - errors;
  auto count = [](std::size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  if (findings.empty())
    print(run.console, "talverin: the configuration is clean\n");
  else
    print(run.console, "talverin: " + count(errors, "error") + " and " + count(warnings, "warning") +
                           "\n");
  return errors > 0 || unreadable ? 1 : 0;
}
