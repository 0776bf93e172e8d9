#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "cleaning/file_memory.h"
#include "files/byte_sink.h"

// One kept header of a directory file: its file number and where it starts in the file. Its
// length is not kept: for the smallest headers it would weigh half as much as the header.
template <typename Offset> struct DirEntryOf {
  std::uint32_t fileNumber = 0;
  Offset offset = 0; // first signature byte, as an offset into the file's bytes
};
// Eight bytes an entry for every file below 4 GiB, which keeps the cleaning of the smallest
// headers under one and a half times the file; larger files take wide offsets.
using CompactDirEntry = DirEntryOf<std::uint32_t>;
using DirEntry = DirEntryOf<std::uint64_t>;

// The whole directory file as read, in one buffer, and the headers of it to be written back,
// as offsets into that buffer.
struct DirectoryHeaders {
  FileMemory file;
  std::size_t fileSize = 0;
  std::vector<CompactDirEntry> entries; // for a file below 4 GiB
  std::vector<DirEntry> wideEntries;    // for a larger one
  bool dropsNothing = true; // no header without a number, and nothing after the last header

  std::span<unsigned char> bytes() const { return {file.get(), fileSize}; }
  // Orders the entries by unsigned file number and keeps, of several with one number, the last
  // one read. True when that leaves the file's bytes exactly as they are.
  bool keepLastOfEachNumber();
  // Writes the headers of the entries one after another, nothing between them; false, with
  // errno, when a write failed.
  bool writeTo(ByteSink& out) const;
};
