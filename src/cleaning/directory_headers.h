#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/byte_sink.h"

// One kept header of a directory file: its file number and where its bytes lie in the store.
struct DirEntry {
  std::uint32_t fileNumber = 0;
  std::size_t offset = 0; // first signature byte, as an index into DirectoryHeaders::store
  std::size_t length = 0; // signature through terminator
};

// The headers of a directory file that are to be written back. Every header lives in one byte
// store, one after another in reading order, so that a million headers cost two allocations.
struct DirectoryHeaders {
  std::vector<unsigned char> store;
  std::vector<DirEntry> entries;

  // Orders the entries by unsigned file number and keeps, of several with one number, the last
  // one read.
  void keepLastOfEachNumber();
  // Writes the headers of the entries one after another, nothing between them; false, with
  // errno, when a write failed.
  bool writeTo(ByteSink& out) const;
};
