#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

// Listing lines laid out as they are printed, one after another: a block's lines in a listing on
// several threads. Its memory is made for the lines of a block at once and grown only for lines
// beyond that, so that a run's memory is what its lines take, not the steps of its growth.
class LaidOutLines {
public:
  explicit LaidOutLines(std::size_t capacity)
      // Not cleared first: only the part laid out is read.
      : bytes_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

  // Room for at least size more bytes at the end, for a line to be laid out into.
  char* room(std::size_t size) {
    if (capacity_ - used_ < size) {
      std::size_t larger = std::max(2 * capacity_, used_ + size);
      auto bytes = std::make_unique_for_overwrite<char[]>(larger);
      if (used_ != 0) {
        std::memcpy(bytes.get(), bytes_.get(), used_);
      }
      bytes_ = std::move(bytes);
      capacity_ = larger;
    }
    return bytes_.get() + used_;
  }
  // The lines now end at end, in the room given last.
  void laidOutTo(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.get()); }
  void append(std::string_view laidOut) {
    std::memcpy(room(laidOut.size()), laidOut.data(), laidOut.size());
    used_ += laidOut.size();
  }
  void clear() { used_ = 0; }
  std::size_t size() const { return used_; }
  std::string_view from(std::size_t start, std::size_t end) const {
    return {bytes_.get() + start, end - start};
  }

private:
  std::unique_ptr<char[]> bytes_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};
