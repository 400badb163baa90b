// How warnings show what they are about.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The text with every control byte (below 0x20, and 0x7F, and a control of
// 0x80 to 0x9F in its UTF-8 form) shown as \xNN, so that no input can drive
// the terminal. Other bytes from 0x80 up are shown as they are: the lists'
// 8-bit text is in the sysop's code page, which his console and mail show
// as the letters they are.
std::string escaped(std::string_view text);

// The text escaped, in double quotes, its first 60 bytes at most, or
// `most` ("..." marks a cut).
std::string shown(std::string_view text, std::size_t most = 60);

// " (line N)"; where the run reads several lists, " (<list> line N)" with
// the line of that list.
std::string at_line(std::uint64_t line);

// The lists whose lines at_line names from then on.
class BoneLists;
void name_lines_of(const BoneLists* lists);

// "1 thing" or "N things".
std::string count_of(std::uint64_t count, const std::string& thing);

// Writes "talverin: warning: `text`" and a line end.
void print_warning(std::FILE* out, const std::string& text);

// Writes "talverin: `text`" and a line end.
void print_note(std::FILE* out, const std::string& text);

// The columns that many mail readers show of a line.
constexpr std::size_t kWrapColumns = 78;

// Writes "talverin: `text`" as print_note does, its words wrapped to lines
// of kWrapColumns at most (a longer word stands alone), each line after
// the first indented past where the text begins, so that a list of names
// still reads as one item.
void print_wrapped(std::FILE* out, const std::string& text);

// Writes "talverin: error: `text`" and a line end.
void print_error(std::FILE* out, const std::string& text);
