// talverin: appends Squish, SqaFix and MsgArea.Ctl entries for the echo
// areas of a bone file, as its settings file says.
#include <cstdio>
#include <string>

#include "control/program.h"
#include "settings/settings.h"
#include "control/usage.h"
#include "host/host_files.h"

namespace {

int print_and_end(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string config = argc > 1 ? argv[1] : kDefaultConfig;
  // A settings file that happens to bear such a name is still read.
  if (argc > 1 && !path_exists(config)) {
    if (is_help_request(config)) return print_and_end(usage_text());
    if (is_version_request(config)) return print_and_end(version_text());
  }
  int status = run_program(config, stdout, stderr);
  std::fflush(stdout);
  return status;
}
