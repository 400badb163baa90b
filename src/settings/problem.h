// The failure state of the operation in progress.
#pragma once

#include "dostext/text_file.h"

constexpr int kNoProblem = 0;
constexpr int kCannotOpenInput = 1;   // settings or bone file not readable
constexpr int kCannotOpenOutput = 2;  // a stage's output file not openable
constexpr int kCannotReadInput = 3;   // the bone file failed while being read
constexpr int kCannotWriteOutput = 4;  // a stage's output not completely written
// The settings or bone file holds UTF-16 or UTF-32 text, which is not read.
constexpr int kInputIsUtf16 = 5;
constexpr int kInputIsUtf32 = 6;

// The problem of a settings or bone file of this kind of text, if any.
inline int text_problem(TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf16) return kInputIsUtf16;
  if (encoding == TextEncoding::kUtf32) return kInputIsUtf32;
  return kNoProblem;
}
