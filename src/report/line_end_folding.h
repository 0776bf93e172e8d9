#pragma once

#include <cstddef>
#include <span>

// The display's line ends: each carriage return and line feed pair becomes one line feed; a
// carriage return before any other byte stays, and that byte is shown as it is, even when it is
// a carriage return itself. Blocks may split a pair: a carriage return at the end of a block
// waits for the next block's first byte.
//
// A block without a carriage return is copied 16 bytes at a time where the processor has SSE2;
// the bytes around each carriage return take the portable path, which is also the whole of the
// portable twin.
class LineEndFolding {
public:
  // Writes the shown bytes of block to shown, which has room for block.size() + 1 bytes; returns
  // how many it wrote.
  std::size_t fold(std::span<const unsigned char> block, unsigned char* shown);
  std::size_t foldScalar(std::span<const unsigned char> block, unsigned char* shown);
  // At the end of the body: a carriage return still waiting is shown alone (room for 1 byte).
  std::size_t finish(unsigned char* shown);

private:
  bool pendingCarriageReturn_ = false;
};
