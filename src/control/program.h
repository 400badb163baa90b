// The program: settings first, then the three output stages in order, each
// with its outcome on the console.
#pragma once

#include <cstdio>
#include <string>

// Runs the whole program with the settings file `config`, printing its
// messages on `console` and its warnings on `warnings_out`. Returns the
// exit status: 0 when no error message was printed, 1 when one was.
int run_program(const std::string& config, std::FILE* console,
                std::FILE* warnings_out);
