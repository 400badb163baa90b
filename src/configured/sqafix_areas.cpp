/*
 * Reads a SqaFix file line by line and adds the second word of each EchoArea line to the table,
 * with no message base.
 */
#include "configured/readers.h"
#include "configured/words.h"
#include "dostext/letter_case.h"
#include "dostext/text_file.h"

bool read_sqafix_areas(std::FILE* file, AreaTable& table) {
  TextReader reader(file);
  std::string line;
  while (reader.read_line(line)) {
    std::string_view rest = trim_blanks(line);
    if (!rest.empty() && (rest[0] == ';' || rest[0] == '%')) continue;
    if (!same_letters(next_word(rest), "EchoArea")) continue;
    std::string_view tag = next_word(rest);
    if (!tag.empty()) table.add_configured(kSqafixFile, tag, "");
  }
  // After a read error, the areas added so far stay in the table.
  return !reader.failed();
}
