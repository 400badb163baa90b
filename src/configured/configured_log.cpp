#include "configured/configured_log.h"

#include <algorithm>

void ConfiguredLog::area(const std::string& file, std::uint64_t line, std::string_view tag,
                         std::string_view base, std::string_view name) {
  // A configuration is a few files: the last one found is the likely one.
  auto known = files_.empty() || files_.back() == file
                   ? files_.end() - (files_.empty() ? 0 : 1)
                   : std::find(files_.begin(), files_.end(), file);
  if (known == files_.end()) known = files_.insert(files_.end(), file);
  areas_.push_back({texts_.size(), line, static_cast<std::uint32_t>(tag.size()),
                    static_cast<std::uint32_t>(base.size()), static_cast<std::uint32_t>(name.size()),
                    static_cast<std::uint32_t>(known - files_.begin())});
  texts_.append(tag).append(base).append(name);
}
