/*
 * Writes area entries as EchoArea lines for Squish, with tag, message base and SQSTR set in
 * columns. For an entry it writes, squish_cfg derives the short name, picks the base path, has
 * both checked and only then appends the line through squish_entry.
 */
#include "writers/squish_cfg.h"

#include "arealist/tag8.h"
#include "writers/base_path.h"
#include "writers/columns.h"
#include "writers/reader_limits.h"

void squish_entry(const Settings& settings, std::string_view written_tag,
                  std::string_view base, TextBuffer& text) {
  std::size_t start = text.size();
  text += "EchoArea ";
  text += written_tag;
  pad_to_column(text, start, 32);
  text += base;
  pad_to_column(text, start, 56);
  text += settings.SQSTR;
  end_line(text);
}

int squish_cfg(const Settings& settings, Warnings& warnings, const StageMode& mode) {
  // Both are captured by reference and filled again for the next entry, so a view into them holds
  // only within one call.
  ShortName name;
  std::string default_base;
  return run_stage({settings.BONE, settings.SQCFG, kSquishFile, mode},
                   [&](const AreaEntry& entry) {
                     if (tosser_takes(entry.tag)) return true;
                     warnings.leave_out_squish_area(entry);
                     return false;
                   },
                   [&](const AreaEntry& entry, std::optional<std::string_view> base,
                       TextBuffer& text) {
                     // base_path takes name.tag8, so the name has to be derived first.
                     derive_tag8(entry.tag, name);
                     std::string_view path =
                         base_path(base, settings.SQPATH, name.tag8, default_base);
                     warnings.check_squish_area(entry, name, path);
                     squish_entry(settings, name.written_tag, path, text);
                   });
}
