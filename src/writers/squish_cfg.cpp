#include "writers/squish_cfg.h"

#include "writers/columns.h"
#include "writers/stage.h"

void squish_entry(const Settings& settings, const ShortName& name,
                  std::string& text) {
  std::size_t start = text.size();
  text += "EchoArea ";
  text += name.written_tag;
  pad_to_column(text, start, 32);
  text += settings.SQPATH;
  text += name.tag8;
  pad_to_column(text, start, 56);
  text += settings.SQSTR;
  end_line(text);
}

int squish_cfg(const Settings& settings, Warnings& warnings) {
  ShortName name;
  return run_stage(settings.BONE, settings.SQCFG,
                   [&](const AreaEntry& entry, std::string& text) {
                     derive_tag8(entry.tag, name);
                     squish_entry(settings, name, text);
                     warnings.check_squish_area(entry, name);
                   });
}
