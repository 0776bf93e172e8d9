#include <gtest/gtest.h>

#include "support/header_builder.h"
#include "support/reader_trace.h"

namespace {

// A directory of headers and then a body longer than any block, read in reads of every length
// a source may give, with every block size a caller may ask for: each reads as the bytes in
// memory read.
TEST(ReaderBlockSize, AnySizeReadsTheBytesAsTheyAre) {
  Bytes body(10000, 'b');
  for (std::size_t at = 0; at < body.size(); at += 7) {
    body[at] = static_cast<unsigned char>(at);
  }
  const Bytes file = concat({header({intItem(1, 7, 4), textItem(8, std::string(300, 't'))}),
                             header({intItem(1, 3, 4)}), body});
  const std::string expected = traceInMemory(file);
  for (std::size_t sourceBlock : {std::size_t{1}, std::size_t{5}, std::size_t{64}, SIZE_MAX}) {
    for (std::size_t blockSize = 0; blockSize <= 300; ++blockSize) {
      ASSERT_EQ(traceThroughSource(file, blockSize, sourceBlock), expected)
          << "blocks of " << blockSize << ", reads of " << sourceBlock;
    }
    for (std::size_t blockSize : {4095, 4096, 4097, 65536}) {
      ASSERT_EQ(traceThroughSource(file, blockSize, sourceBlock), expected)
          << "blocks of " << blockSize << ", reads of " << sourceBlock;
    }
  }
}

} // namespace
