// A sysop in three networks, as the end-to-end runs set him up: one
// settings file and one list for each, all naming the same five files.
#pragma once

#include <string>
#include <vector>

#include "run_tool.h"

inline const std::vector<std::string> kOutputs = {"squish.cfg", "sqafix.cfg", "msgarea.ctl",
                                                  "areas.hpt", "areas.toml"};

inline std::string written_all() {
  std::string out;
  for (const std::string& name : kOutputs) out += "\n " + name + " successfully written.\n";
  return out;
}

// A network's settings: its list, message base directory, group, first
// number and origin; the five files every network shares.
inline std::string network(const std::string& bone, const std::string& net,
                           const std::string& group, int num1) {
  return "BONE " + bone + "\r\nSQCFG squish.cfg\r\nSQACFG sqafix.cfg\r\nMSGCTL msgarea.ctl\r\n"
         "HPTCFG areas.hpt\r\nMAXAREAS areas.toml\r\nSQPATH /msg/" + net + "/\r\nGROUP " + group +
         "\r\nMANS NUMBER\r\nNUM1 " + std::to_string(num1) + "\r\nDEFACS Normal\r\nDESC 1\r\n"
         "DEFSTYLE Squish Echo\r\nORIGIN . . " + net + " BBS\r\nHPTSTR -a " + net + "\r\n";
}

inline void write_networks(const TempDir& dir) {
  dir.write("fido.cfg", network("fido.na", "fido", "F", 1));
  dir.write("fsx.cfg", network("fsx.na", "fsx", "X", 100));
  dir.write("tqw.cfg", network("tqw.na", "tqw", "T", 50));
  dir.write("fido.na", "; FidoNet backbone\r\nFIDONEWS FidoNews\r\nSYSOP Sysops only\r\n");
  dir.write("fsx.na", "% fsxNet\nFSX_GEN\t- General\nSYSOP fsxNet sysops\n");
  dir.write("tqw.na", "TQW_ADS         - BBS Adverts\n");
}

inline const std::vector<std::string> kAll = {"fido.cfg", "fsx.cfg", "tqw.cfg"};

inline std::vector<std::string> with(std::vector<std::string> options) {
  options.insert(options.end(), kAll.begin(), kAll.end());
  return options;
}

inline std::vector<std::string> contents(const TempDir& dir) {
  std::vector<std::string> files;
  for (const std::string& name : kOutputs)
    files.push_back(dir.exists(name) ? dir.read(name) : "");
  return files;
}

// The settings of the info pack fixture, its five files, with another
// bone file.
inline std::string pack_settings_for(const std::string& bone) {
  std::string settings = read_fixture("pack/talverin.cfg");
  std::size_t at = settings.find("BONE tqw.na");
  return settings.replace(at, 11, "BONE " + bone);
}
