// The run's two streams of messages: standard output for the outcome of
// each stage and the errors, standard error for the warnings and the
// report. Cron's mail and a log (`>> weekly.log 2>&1`) get both in one
// file, so every message goes out whole and at once, the other stream's
// buffer first, in the order the run said it; a line one stream leaves
// open is ended before the other writes, so that no two lines run
// together; and no line is longer than mail carries.
#pragma once

#include <cstdio>
#include <string_view>

// Mail carries lines of at most 998 bytes; a longer message line is
// folded at a blank before that, its rest on lines of its own, indented.
constexpr std::size_t kMostLineBytes = 998;

// The streams the run's messages go to. With `end_lines` (an update, a
// quiet run), a line that the console leaves open is ended on the console
// itself, so that each stream is whole lines; else, the console's text
// being what scripts have always read, on the other stream. With `held`,
// they are scratch files whose messages replay_messages sends on later,
// in the same order.
void use_message_streams(std::FILE* console, std::FILE* warnings, bool end_lines = false,
                         bool held = false);

// Writes one message, whole, to one of the two streams, each of its line
// ends as the host's console ends a line; with `fold`, no line longer
// than kMostLineBytes (without, a line of a file shown as it is).
void write_message(std::FILE* stream, std::string_view text, bool fold = true);

// The last message ends with a line end: one is written when it does not.
void end_last_line();

// Sends what the held streams got to `console` and `warnings`, in the
// order it was written; those two are the streams from then on.
void replay_messages(std::FILE* console, std::FILE* warnings);
