#include <string>

#include "ascii/letter_case.h"
#include "configured/includes.h"
#include "configured/words.h"
#include "dostext/text_file.h"
#include "formats/shared/tosser_words.h"
#include "formats/squish/squish_cfg.h"

namespace {

// The Squish configuration as the tosser reads it: its own lines, each
// file it includes where the Include line stands, and after them the
// AREAS.BBS file it names. Only the file itself is where the table finds
// its texts; those of the others are copied.
class SquishReader {
 public:
  SquishReader(AreaTable& table, int output_file, const Disk& disk, std::string& problem,
               ConfiguredLog* log)
      : table_(table), output_file_(output_file), problem_(problem), includes_(disk), log_(log) {}

  // The file itself, by the name the settings give it.
  bool read_all(std::FILE* file, const std::string& path) {
    if (!read(file, path, true)) return false;
    if (areas_bbs_.empty()) return true;
    // Its name is looked for as an Include line's is, from the folder of
    // the Squish file when not found from the current directory.
    std::string found;
    std::string why;
    includes_.reading(nullptr, path);
    std::FILE* list = includes_.open(areas_bbs_, found, why, "names the AreasBBS file");
    includes_.done();
    if (list == nullptr) return fail(why);
    if (!read_areas_bbs(list, found))
      return fail("It names the AreasBBS file \"" + areas_bbs_ + "\", which cannot be read.");
    return true;
  }

 private:
  bool fail(const std::string& why) {
    if (problem_.empty()) problem_ = why;
    return false;
  }

  // One file, by the name it was found by; the configuration itself when
  // `own`.
  bool read(std::FILE* file, const std::string& path, bool own) {
    includes_.reading(file, path);
    TextReader reader(file);
    std::string_view line;
    bool read = true;
    for (std::uint64_t number = 1; read && reader.next_line(line); ++number) {
      auto found = [&](std::string_view part) {
        return own ? found_in(reader, line, part) : FoundText(part);
      };
      if (own) note_commented(line, number);
      Words words(line, ';', ';');
      std::string_view keyword = words.next();
      if (same_letters(keyword, "Include")) {
        read = include(std::string(words.next()));
        continue;
      }
      if (same_letters(keyword, "AreasBBS")) {
        areas_bbs_ = words.next();
        continue;
      }
      bool echo_area = same_letters(keyword, "EchoArea");
      if (!echo_area && !same_letters(keyword, "NetArea") && !same_letters(keyword, "BadArea") &&
          !same_letters(keyword, "DupeArea") && !same_letters(keyword, "LocalArea"))
        continue;
      if (log_ != nullptr) check_tosser_words(line, ';', {path, number}, "Squish", *log_);
      std::string_view tag = words.next();
      std::string_view base = words.next();
      if (echo_area && !tag.empty()) {
        table_.add_configured(output_file_, found(tag), found(base));
        if (log_ != nullptr)
          log_->area(path, number, tag, base);
      } else if (!echo_area && !base.empty()) {
        table_.add_base_in_use(found(base), output_file_);
      }
    }
    includes_.done();
    return read && !reader.failed();
  }

  // An EchoArea line that a ";" before it makes a comment.
  void note_commented(std::string_view line, std::uint64_t number) {
    std::string_view text;
    if (!commented_out(line, ";", text)) return;
    Words words(text, ';', ';');
    if (same_letters(words.next(), "EchoArea"))
      table_.add_commented(output_file_, words.next(), number);
  }

  bool include(const std::string& name) {
    std::string path;
    std::string why;
    std::FILE* file = includes_.open(name, path, why);
    return file != nullptr ? read(file, path, false) : fail(why);
  }

  // The old AREAS.BBS list: an origin line first when it holds "!", then
  // "[#][$]<path> <tag> [links...]" a line; ";" starts a comment.
  bool read_areas_bbs(std::FILE* file, const std::string& name) {
    TextReader reader(file);
    std::string_view line;
    bool first = true;
    for (std::uint64_t number = 1; reader.next_line(line); ++number) {
      Words words(line, ';', ';');
      std::string_view path = words.next();
      if (path.empty()) continue;
      bool origin = first && line.substr(0, line.find(';')).find('!') != std::string_view::npos;
      first = false;
      if (origin) continue;
      if (path == "#") path = words.next();
      if (!path.empty() && path[0] == '#') path.remove_prefix(1);
      if (!path.empty() && path[0] == '$') path.remove_prefix(1);
      std::string_view tag = words.next();
      if (tag.empty()) continue;
      table_.add_configured(output_file_, FoundText(tag), FoundText(path));
      if (log_ != nullptr)
        log_->area(name, number, tag, path);
    }
    return !reader.failed();
  }

  AreaTable& table_;
  int output_file_;
  std::string& problem_;
  Includes includes_;
  ConfiguredLog* log_;
  std::string areas_bbs_;
};

}  // namespace

bool read_squish_areas(std::FILE* file, const std::string& path, AreaTable& table,
                       int output_file, const Disk& disk, std::string* problem,
                       ConfiguredLog* log) {
  std::string why;
  SquishReader reader(table, output_file, disk, why, log);
  bool read = reader.read_all(file, path);
  if (problem != nullptr) *problem = why;
  return read;
}
