#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "cleaning/file_memory.h"
#include "cleaning/number_ranges.h"
#include "files/byte_sink.h"

// One kept header of a directory file: its file number, where it starts in the file and how
// long it is, so that writing it back reads no more than its bytes.
template <typename Offset> struct DirEntryOf {
  std::uint32_t fileNumber = 0;
  Offset offset = 0; // first signature byte, as an offset into the file's bytes
  Offset length = 0;
};
// Twelve bytes an entry for every file below 4 GiB; larger files take wide offsets.
using CompactDirEntry = DirEntryOf<std::uint32_t>;
using DirEntry = DirEntryOf<std::uint64_t>;

// Why a walk over a directory file's headers stopped before the end of the file.
enum class HeaderFault {
  None,
  NoSignature, // the bytes after the last sound header do not start a header
  FailedCheck, // a header's sum is not its Header-checksum; faultySum holds the sum
  CutShort,    // the file ends inside a header
};

// The whole directory file as read, in one buffer, and the headers of it to be written back,
// as offsets into that buffer. A file of more headers than a quarter of its size holds entries
// for is written back one range of numbers at a time, each collected by a walk of its own: the
// memory stays within one and a quarter times the file for any size of header.
struct DirectoryHeaders {
  FileMemory file;
  std::size_t fileSize = 0;
  std::vector<CompactDirEntry> entries; // for a file below 4 GiB
  std::vector<DirEntry> wideEntries;    // for a larger one
  std::vector<NumberRange> ranges;      // collected and written in turn; none: the entries hold all
  bool dropsNothing = true; // no header without a number, and nothing after the last header
  bool numbersRise = true;  // each number above the one before: none to move or drop
  std::uint16_t faultySum = 0;

  std::span<unsigned char> bytes() const { return {file.get(), fileSize}; }
  // The most entries held at once.
  std::size_t entryLimit() const;
  // Walks every header of the file, checking each, and keeps an entry for each numbered one in
  // range, the first limit of them; counts every number in count when given.
  HeaderFault collect(NumberRange range, std::size_t limit, NumberCount* count);
  // Orders the entries by unsigned file number and keeps, of several with one number, the last
  // one read.
  void keepLastOfEachNumber();
  // Writes the kept headers one after another, nothing between them, those of each range in
  // turn where there are ranges; false, with errno, when a write failed.
  bool writeTo(ByteSink& out);
};
