// The settings record and the reader of the settings file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dostext/text_file.h"

// One field per settings keyword. Text values are kept exactly as read.
struct Settings {
  std::string BONE;    // path of the bone file (the echo area list)
  std::string SQCFG;   // Squish configuration file; empty: stage skipped
  std::string SQACFG;  // SqaFix configuration file; empty: stage skipped
  std::string MSGCTL;  // message area control file; empty: stage skipped
  std::string SQPATH;  // message base directory; when set, ends in '\'
  std::string SQSTR;   // end of every Squish EchoArea line
  std::string GROUP;   // group of every SqaFix line
  std::string FLAGS;   // end of every SqaFix line
  bool numbered = false;  // MANS NUMBER: message areas numbered; else named by tag
  std::int32_t num1;   // number of the first numbered message area
  std::string DEFACS;  // value of every ACS line
  std::int32_t desc;   // description style of the Desc lines: 1, 2 or 3
  std::string DESCPREF;  // prefix of every Desc value
  std::string DESCMID;   // text between tag and description in style 3
  std::string DEFSTYLE;  // value of every Style line
  std::string ORIGIN;    // value of every Origin line
  std::string HPTCFG;    // Husky tosser's areas file; empty: stage skipped
  std::string HPTSTR;    // end of every Husky EchoArea line
  std::string MAXAREAS;  // Maximus 4 areas.toml; empty: stage skipped
  std::string MAXDIV;    // division of the new Maximus areas; empty: none
  // Patterns of the areas of this list never to set up, one per SKIP line.
  std::vector<std::string> SKIP;
  // Patterns of the areas whose entries are the sysop's own, one per KEEP
  // line: an update tells neither their descriptions nor that no list
  // lists them any longer, and --descriptions leaves them as they are.
  std::vector<std::string> KEEP;
};

// The name of the settings file when none is given on the command line.
inline constexpr const char* kDefaultConfig = "TALVERIN.CFG";

// What reading the settings file saw besides the values, for warnings.
struct SettingsNotes {
  // A line that is neither a comment nor empty and still set nothing.
  struct IdleLine {
    std::uint64_t number;  // from 1
    std::string text;
  };
  std::vector<IdleLine> idle_lines;
  std::string sqpath_as_written;  // the last SQPATH value, before completion
  std::string mans_as_written;    // the last MANS value
  // The line of each keyword's last value, by the keyword in upper case,
  // and of each SKIP pattern, in the order of Settings::SKIP.
  std::map<std::string, std::uint64_t> lines;
  std::vector<std::uint64_t> skip_lines;
  std::vector<std::uint64_t> keep_lines;  // of each KEEP pattern

  // The line that set `keyword`; 0 when none did.
  std::uint64_t line_of(const std::string& keyword) const {
    auto found = lines.find(keyword);
    return found == lines.end() ? 0 : found->second;
  }
};

// What one settings line did.
enum class SettingLine { kSet, kComment, kEmpty, kIgnored };

// True when `word` is one of the keywords, in any case.
bool is_keyword(std::string_view word);

// The keyword that `word` is one slip away from (two letters swapped, one
// changed, missing or added), in any case; empty when none is.
std::string keyword_near(std::string_view word);

// Gives every setting its default.
void init(Settings& settings);

// Reads the settings file `config` into `settings`, and into `notes` (when
// given) what the warnings want to know. Returns the problem: a file that
// cannot be read counts as one that cannot be opened.
ReadProblem get_config(const std::string& config, Settings& settings,
                       SettingsNotes* notes = nullptr);

// Applies one line of a settings file (without its line end), its line
// `number`.
SettingLine apply_setting_line(std::string_view line, Settings& settings,
                               SettingsNotes* notes = nullptr, std::uint64_t number = 0);

// The value's leading decimal integer, as C's strtol reads it, held to the
// range of a 32-bit signed integer; 0 when there are no digits.
std::int32_t leading_integer(std::string_view value);
