// The failure state of the operation in progress.
#pragma once

constexpr int kNoProblem = 0;
constexpr int kCannotOpenInput = 1;   // settings or bone file not readable
constexpr int kCannotOpenOutput = 2;  // a stage's output file not openable
constexpr int kCannotReadInput = 3;   // the bone file failed while being read
constexpr int kCannotWriteOutput = 4;  // a stage's output not completely written
