// The library's reader on any bytes, through a source that hands them out in small reads and
// with any block size the caller may ask for, 0 included: it must read them as it reads them in
// memory. The first two bytes choose the block size, the third the size of the source's reads.
#include <cstdint>
#include <span>

#include "require.h"
#include "support/reader_trace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) {
    return 0;
  }
  std::size_t blockSize = data[0] | std::size_t{data[1]} << 8;
  std::size_t sourceBlock = data[2] == 0 ? SIZE_MAX : data[2];
  std::span<const unsigned char> file(data + 3, size - 3);
  require(traceThroughSource(file, blockSize, sourceBlock) == traceInMemory(file),
          "a block size changes what the reader reads");
  return 0;
}
