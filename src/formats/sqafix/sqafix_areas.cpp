#include "configured/words.h"
#include "formats/sqafix/sqafix_cfg.h"
#include "dostext/letter_case.h"
#include "dostext/text_file.h"

bool read_sqafix_areas(std::FILE* file, AreaTable& table, int output_file) {
  TextReader reader(file);
  std::string_view line;
  while (reader.next_line(line)) {
    // Only a whole line is a comment here: a description may hold ";".
    Words words(line, '\0', '\0');
    std::string_view keyword = words.next();
    if (!same_letters(keyword, "EchoArea")) continue;
    std::string_view tag = words.next();
    if (!tag.empty()) table.add_configured(output_file, tag, "");
  }
  return !reader.failed();
}
