// The path of an area's message base as the Squish and MsgArea.Ctl lines
// name it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The base a plan decided, or else SQPATH followed by the short name, made
// in `storage`.
inline std::string_view base_path(std::optional<std::string_view> planned,
                                  const std::string& sqpath, std::string_view tag8,
                                  std::string& storage) {
  if (planned) return *planned;
  storage.assign(sqpath);
  storage += tag8;
  return storage;
}
