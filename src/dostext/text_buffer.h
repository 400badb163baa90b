// Text gathered for writing. Appending is cheap: the room grows seldom and
// in large steps, and a piece is one copy into it.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer& other) { append(other.view()); }
  TextBuffer& operator=(const TextBuffer& other) {
    if (this != &other) {
      clear();
      append(other.view());
    }
    return *this;
  }
  TextBuffer(TextBuffer&& other) noexcept
      : room_(std::move(other.room_)),
        capacity_(std::exchange(other.capacity_, 0)),
        size_(std::exchange(other.size_, 0)) {}
  TextBuffer& operator=(TextBuffer&& other) noexcept {
    room_ = std::move(other.room_);
    capacity_ = std::exchange(other.capacity_, 0);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  void append(std::string_view text) {
    if (text.size() > capacity_ - size_) grow(text.size());
    if (!text.empty()) std::memcpy(room_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }
  void append(std::size_t count, char c) {
    if (count > capacity_ - size_) grow(count);
    if (count > 0) std::memset(room_.get() + size_, c, count);
    size_ += count;
  }
  TextBuffer& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  TextBuffer& operator+=(char c) {
    append(1, c);
    return *this;
  }

  // Makes room for `size` bytes in all, for the text to come.
  void reserve(std::size_t size) {
    if (size > capacity_) grow(size - size_);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char* data() { return room_.get(); }
  std::string_view view() const { return std::string_view(room_.get(), size_); }
  void clear() { size_ = 0; }
  // Drops what follows the first `size` bytes.
  void cut_to(std::size_t size) {
    if (size < size_) size_ = size;
  }

 private:
  void grow(std::size_t more) {
    std::size_t capacity = capacity_ * 2 > size_ + more ? capacity_ * 2 : size_ + more;
    std::unique_ptr<char[]> room = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(room.get(), room_.get(), size_);
    room_ = std::move(room);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> room_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// Ends the line that `text` holds so far with the DOS line end.
inline void end_line(TextBuffer& text) { text.append("\r\n"); }
