/*
 * Reads a Squish configuration line by line into the area table, echo areas by tag and path, the
 * other kinds by path alone.
 */
#include "configured/readers.h"
#include "configured/words.h"
#include "dostext/letter_case.h"
#include "dostext/text_file.h"

bool read_squish_areas(std::FILE* file, AreaTable& table) {
  TextReader reader(file);
  std::string line;
  while (reader.read_line(line)) {
    std::string_view rest = before_comment(line, ';', ';');
    std::string_view keyword = next_word(rest);
    std::string_view tag = next_word(rest);
    std::string_view path = next_word(rest);
    if (same_letters(keyword, "EchoArea")) {
      // An echo area without a path is still added, its path empty.
      if (!tag.empty()) table.add_configured(kSquishFile, tag, path);
    } else if (same_letters(keyword, "NetArea") || same_letters(keyword, "BadArea") ||
               same_letters(keyword, "DupeArea") || same_letters(keyword, "LocalArea")) {
      if (!path.empty()) table.add_base_in_use(path);
    }
  }
  // Areas added before a failed read stay in the table.
  return !reader.failed();
}
