// Column layout of the configuration lines.
#pragma once

#include <cstddef>

#include "dostext/text_buffer.h"

// Pads the line that begins at `line_start` in `text` with spaces until it
// is `width` characters long. A line already that long or longer gets one
// space, so that the next field never runs into the one before it.
inline void pad_to_column(TextBuffer& text, std::size_t line_start,
                          std::size_t width) {
  std::size_t length = text.size() - line_start;
  text.append(length < width ? width - length : 1, ' ');
}
