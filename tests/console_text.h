// What a run prints on standard output, as the tests expect it: the
// outcome of each stage, as the sysop's scripts have read it for years;
// and the last line of an update that stopped at a mistake, on standard
// error.
#pragma once

#include <string>

#include "run_tool.h"

// A stage that wrote its file.
inline std::string written(const std::string& path) {
  return "\n " + path + " successfully written.\n";
}

// An update that left a file as it was, since another file of it failed.
inline std::string left_as_it_was(const std::string& path) {
  return "\n " + path + " left as it was: the files of an update change together.\n";
}

// A stage whose output (a "Squish config file", ...) cannot be opened; the
// reason follows on a line of its own.
inline std::string cannot_open(const std::string& kind, const std::string& path) {
  return "\nERROR!\nCould not open " + kind + "\n\"" + path + "\"!";
}

// A file the run reads (a "bone file", a "config file") that cannot be
// opened.
inline std::string cannot_open_for_reading(const std::string& kind, const std::string& path) {
  return "\nERROR!\nCould not open " + kind + "\n\"" + path + "\" for reading!";
}

// The last line of an update that stops at its mistakes, each told before
// it.
inline const std::string kNothingChanged =
    "talverin: no file was changed: an update stops at a mistake; mend it and run again "
    "(--dry-run shows the whole update)\n";

// Standard error with each wrapped line joined back to the one it goes on
// from, for tests of what a message says rather than of where it breaks.
inline std::string unwrapped(const std::string& err) {
  const std::string kContinued = "\n            ";
  std::string joined = err;
  for (std::size_t at; (at = joined.find(kContinued)) != std::string::npos;) {
    std::size_t end = at + 1;
    while (end < joined.size() && joined[end] == ' ') ++end;
    joined.replace(at, end - at, " ");
  }
  return joined;
}

// The console text of an update (or a quiet run), which ends its last line.
inline std::string line_ended(const std::string& out) {
  return out.empty() || out.back() == '\n' ? out : out + "\n";
}

// `text` with each bare LF made CR LF.
inline std::string with_cr_lf(const std::string& text) {
  std::string result;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) result += '\r';
    result += text[at];
  }
  return result;
}

// A dry run's standard output as the build under test writes it: the
// Windows build ends each of its message lines in CR LF, as the host's
// console does, and shows the files' bytes as they are; the dry runs of
// the tests show files of CR LF lines. (Every other console text the
// tests read with its CR LF line ends read as LF.)
inline std::string dry_run_text(const std::string& text) {
  return under_runner() ? with_cr_lf(text) : text;
}
