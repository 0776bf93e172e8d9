#pragma once

#include <vector>

#include "files/byte_sink.h"

// Gathers many small writes into large blocks for a sink, so that a file of a million short
// records costs a few hundred writes. Bytes not yet handed on are lost unless flush() is called.
class BlockOutput {
public:
  explicit BlockOutput(ByteSink& sink);
  // false, with errno, when a block could not be written.
  bool put(std::span<const unsigned char> bytes);
  bool flush();

private:
  ByteSink& sink_;
  std::vector<unsigned char> block_;
};
