#include "configured/text_sources.h"

#include <algorithm>

#include "host/host_files.h"

namespace {

constexpr std::size_t kWindow = 1 << 18;

}  // namespace

TextSources::~TextSources() {
  for (Source& source : sources_)
    if (source.file != nullptr && source.owned) std::fclose(source.file);
}

bool TextSources::name(std::size_t at, const std::string& path) {
  if (at >= sources_.size()) sources_.resize(at + 1);
  forget(at);
  Source& source = sources_[at];
  // A named pipe is not opened, which would wait for a writer; what was
  // opened is checked again, as the name may lead elsewhere by then.
  std::FILE* file = names_regular_file(path) ? open_for_reading(path) : nullptr;
  if (file != nullptr && !is_regular_file(file)) {
    std::fclose(file);
    file = nullptr;
  }
  source.file = file;
  source.owned = true;
  return file != nullptr;
}

bool TextSources::share(std::size_t at, std::FILE* file) {
  if (at >= sources_.size()) sources_.resize(at + 1);
  forget(at);
  if (file == nullptr || !is_regular_file(file)) return false;
  sources_[at].file = file;
  return true;
}

void TextSources::forget(std::size_t at) {
  if (!named(at)) return;
  if (sources_[at].owned) std::fclose(sources_[at].file);
  sources_[at] = Source{};
}

bool TextSources::read(std::size_t at, std::uint64_t offset, std::size_t size,
                       std::string_view& bytes) {
  if (!named(at)) return false;
  Source& source = sources_[at];
  std::uint64_t end = source.window_at + source.window.size();
  if (offset >= source.window_at && offset - source.window_at + size <= source.window.size()) {
    bytes = std::string_view(source.window).substr(offset - source.window_at, size);
    return true;
  }
  // A text just past the window, or just past the one read alone before,
  // goes on reading in order: the window moves there. Another, as of an
  // area that shares its base with one far before it, is read alone.
  bool in_order = (offset >= source.window_at && offset < end + kWindow) ||
                  (offset >= source.alone_at && offset - source.alone_at < kWindow);
  std::string& into = in_order ? source.window : source.alone;
  into.resize(in_order ? std::max(size, kWindow) : size);
  std::size_t got = read_at(source.file, offset, into.data(), into.size());
  into.resize(got);
  (in_order ? source.window_at : source.alone_at) = offset;
  if (got < size) return false;
  bytes = std::string_view(into).substr(0, size);
  return true;
}
