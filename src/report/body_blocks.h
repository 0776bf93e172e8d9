#pragma once

#include <cstddef>
#include <memory>

#include "files/read_ahead.h"
#include "pfh/reader.h"

// The body's blocks after the header: first the bytes the reader holds, then the rest of the
// input. The rest of a regular file longer than a few blocks is read one block ahead on a thread
// of its own; anything else is read by the reader, as is everything when no thread can start.
class BodyBlocks {
public:
  // regularFile: the descriptor reader reads, when it is a regular file; -1 otherwise.
  BodyBlocks(pfh::Reader& reader, int regularFile, std::size_t blockSize);

  pfh::Block next();

private:
  pfh::Reader& reader_;
  int regularFile_;
  std::size_t blockSize_;
  std::unique_ptr<ReadAhead> ahead_;
};
