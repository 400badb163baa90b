// The files whose texts a table of areas names by their place instead of
// keeping a copy: each is opened again to read a text back where a reader
// found it, through a window that reads ahead, since the texts asked for
// mostly follow each other as the files list their areas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TextSources {
 public:
  TextSources() = default;
  ~TextSources();
  TextSources(const TextSources&) = delete;
  TextSources& operator=(const TextSources&) = delete;
  TextSources(TextSources&& other) noexcept : sources_(std::move(other.sources_)) {
    other.sources_.clear();
  }
  TextSources& operator=(TextSources&& other) noexcept {
    std::swap(sources_, other.sources_);
    return *this;
  }

  // Names the file of source `source`, which is opened to read texts back.
  // False when it cannot be opened or gives each byte once (a pipe, a
  // device): its texts are then kept as copies.
  bool name(std::size_t source, const std::string& path);
  // The same for a file open already, which stays open after the sources
  // are done with it.
  bool share(std::size_t source, std::FILE* file);
  // Closes the file of a source that is no longer read.
  void forget(std::size_t source);
  bool named(std::size_t source) const {
    return source < sources_.size() && sources_[source].file != nullptr;
  }

  // The `size` bytes at `offset` of a named source, valid until the next
  // read of that source. False when the file no longer holds them.
  bool read(std::size_t source, std::uint64_t offset, std::size_t size, std::string_view& bytes);

 private:
  struct Source {
    std::FILE* file = nullptr;
    bool owned = false;
    std::string window;
    std::uint64_t window_at = 0;
    std::string alone;  // a text read apart from the window
    std::uint64_t alone_at = ~std::uint64_t{0};
  };
  std::vector<Source> sources_;
};
