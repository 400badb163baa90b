// talverin: appends Squish, SqaFix and MsgArea.Ctl entries for the echo
// areas of a bone file, as its settings file says.
#include <cstdio>

#include "control/program.h"
#include "control/settings.h"

int main(int argc, char** argv) {
  std::string config = argc > 1 ? argv[1] : kDefaultConfig;
  int status = run_program(config, stdout);
  std::fflush(stdout);
  return status;
}
