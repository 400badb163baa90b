// What a reader of existing entries tells a check of the configuration,
// beside what it gives the table: each area it finds with the file and
// line where it stands, and each line its program cuts, breaks, stops at
// or crashes on. The readers tell it only when a check asks. A file of a
// million areas takes a few bytes an area beside its texts, which are kept
// in one store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "configured/area_table.h"

struct ConfiguredPlace {
  ConfiguredPlace(std::string file = {}, std::uint64_t line = 0)
      : file(std::move(file)), line(line) {}
  std::string file;  // the file as it was found, the configuration or one it includes
  std::uint64_t line;
};

struct ConfigurationFinding {
  ConfigurationFinding(ConfiguredPlace place = {}, bool error = false, std::string text = {})
      : place(std::move(place)), error(error), text(std::move(text)) {}
  ConfiguredPlace place;
  bool error;        // the program refuses, stops, crashes or loses areas by it
  std::string text;  // what it is, then what the program does
};

class ConfiguredLog {
 public:
  // An area of `file` (as it was found) at `line`: its tag as written, the
  // message base path it names (empty: none) and the BBS's name of it.
  void area(const std::string& file, std::uint64_t line, std::string_view tag,
            std::string_view base, std::string_view name = {});

  void error(const ConfiguredPlace& place, std::string text) {
    findings_.push_back({place, true, std::move(text)});
  }
  void warning(const ConfiguredPlace& place, std::string text) {
    findings_.push_back({place, false, std::move(text)});
  }

  // The Squish file a SqaFix file names, and where.
  void names_squish_cfg(std::string file, const ConfiguredPlace& place) {
    squish_cfg_ = std::move(file);
    squish_cfg_place_ = place;
  }
  const std::string& squish_cfg() const { return squish_cfg_; }
  const ConfiguredPlace& squish_cfg_place() const { return squish_cfg_place_; }

  // The areas, in the order found.
  std::size_t size() const { return areas_.size(); }
  std::string_view tag(std::size_t at) const { return text(areas_[at], 0, areas_[at].tag); }
  std::string_view base(std::size_t at) const {
    return text(areas_[at], areas_[at].tag, areas_[at].base);
  }
  std::string_view name(std::size_t at) const {
    return text(areas_[at], areas_[at].tag + areas_[at].base, areas_[at].name);
  }
  const std::string& file(std::size_t at) const { return files_[areas_[at].file]; }
  std::uint64_t line(std::size_t at) const { return areas_[at].line; }
  ConfiguredPlace place(std::size_t at) const { return {file(at), line(at)}; }

  const std::vector<ConfigurationFinding>& findings() const { return findings_; }

 private:
  struct Area {
    std::uint64_t line;
    std::uint32_t piece, at;        // where its texts lie in the store
    std::uint32_t tag, base, name;  // their sizes
    std::uint32_t file;
  };
  std::string_view text(const Area& area, std::size_t from, std::size_t size) const {
    return std::string_view(texts_[area.piece]).substr(area.at + from, size);
  }

  // In pieces that never move once made, so that the store grows without
  // ever holding its old and its new room at once.
  Pieces<Area> areas_;
  std::vector<std::string> texts_;
  std::vector<std::string> files_;
  std::vector<ConfigurationFinding> findings_;
  std::string squish_cfg_;
  ConfiguredPlace squish_cfg_place_;
};
