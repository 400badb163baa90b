#include "configured/configured_log.h"

#include <algorithm>

namespace {

// The room of one piece of the store of texts.
constexpr std::size_t kPiece = std::size_t{1} << 20;

}  // namespace

void ConfiguredLog::area(const std::string& file, std::uint64_t line, std::string_view tag,
                         std::string_view base, std::string_view name) {
  // A configuration is a few files: the last one found is the likely one.
  auto known = files_.empty() || files_.back() == file
                   ? files_.end() - (files_.empty() ? 0 : 1)
                   : std::find(files_.begin(), files_.end(), file);
  if (known == files_.end()) known = files_.insert(files_.end(), file);
  std::size_t size = tag.size() + base.size() + name.size();
  if (texts_.empty() || texts_.back().capacity() - texts_.back().size() < size) {
    texts_.emplace_back();
    texts_.back().reserve(std::max(kPiece, size));
  }
  std::string& piece = texts_.back();
  areas_.push_back({line, static_cast<std::uint32_t>(texts_.size() - 1),
                    static_cast<std::uint32_t>(piece.size()), static_cast<std::uint32_t>(tag.size()),
                    static_cast<std::uint32_t>(base.size()), static_cast<std::uint32_t>(name.size()),
                    static_cast<std::uint32_t>(known - files_.begin())});
  piece.append(tag).append(base).append(name);
}
