/*
 * Reads a Squish config line by line and enters its areas and message bases in the table.
 */
#include "configured/words.h"
#include "formats/squish/squish_cfg.h"
#include "ascii/letter_case.h"
#include "dostext/text_file.h"

bool read_squish_areas(std::FILE* file, AreaTable& table, int output_file) {
  TextReader reader(file);
  std::string_view line;
  while (reader.next_line(line)) {
    Words words(line, ';', ';');
    std::string_view keyword = words.next();
    bool echo_area = same_letters(keyword, "EchoArea");
    if (!echo_area && !same_letters(keyword, "NetArea") && !same_letters(keyword, "BadArea") &&
        !same_letters(keyword, "DupeArea") && !same_letters(keyword, "LocalArea"))
      continue;
    std::string_view tag = words.next();
    std::string_view path = words.next();
    // A word the line lacks is empty: an EchoArea line needs just its tag and may come without a
    // path, while the other keywords count by their path and their tag is dropped.
    if (echo_area && !tag.empty())
      table.add_configured(output_file, found_in(reader, line, tag), found_in(reader, line, path));
    else if (!echo_area && !path.empty())
      table.add_base_in_use(found_in(reader, line, path), output_file);
  }
  return !reader.failed();
}
