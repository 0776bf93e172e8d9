#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "files/read_ahead.h"
#include "pfh/reader.h"

// A copied body's blocks after the header, each with its sum and stripped of bit 7 under -7: first
// the bytes the reader holds, then the rest of the input. The rest of a regular file longer than
// a few blocks is read one block ahead on a thread of its own, which also sums it, while this one
// writes the block before; anything else is read by the reader, as is everything when no thread
// can start. Only the copy reads ahead: the display, which works on each byte where the copy
// only passes it on, ran slower on a thread's blocks, read into another processor's cache.
class BodyBlocks {
public:
  // descriptor: the one reader reads from, or -1 for a reader of anything else; the reader's
  // known size tells a regular file.
  BodyBlocks(pfh::Reader& reader, int descriptor, std::size_t blockSize, bool strip);

  SummedBlock next();

private:
  pfh::Reader& reader_;
  int descriptor_; // -1 once the choice to read ahead is made
  std::size_t blockSize_;
  bool strip_;
  std::unique_ptr<ReadAhead> ahead_;
  std::vector<unsigned char> stripped_; // under -7, the copy of the reader's block
};
