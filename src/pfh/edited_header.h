#pragma once

#include <cstdint>
#include <vector>

#include "pfh/header.h"

// A header's items held as values, to be changed and written out again in the order they came.
class EditedHeader {
public:
  explicit EditedHeader(const pfh::HeaderView& header);

  // Gives item number the value: the first item of that number takes it and later ones go; a
  // header without one gets it before the first item of a higher number, or at its end.
  void set(std::uint16_t number, std::vector<unsigned char> value);
  // Removes every item of that number.
  void remove(std::uint16_t number);

  // The header's bytes with Header-checksum, Body-offset and File-size (added where missing)
  // computed for a body of bodyLength bytes; none when File-size cannot hold the file's length.
  std::vector<unsigned char> bytesFor(std::uint64_t bodyLength);
  // The length of the header bytesFor() writes.
  std::uint64_t length() const;

private:
  struct Entry {
    std::uint16_t number;
    std::vector<unsigned char> value;
  };
  std::vector<Entry> items_;
};
