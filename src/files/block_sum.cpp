/*
 * Sums a body block by block: each call resumes from bodySum and stores the new sum there, so the
 * caller must keep it between blocks.
 */
#include "files/block_sum.h"

#include "pfh/checksum.h"

std::span<const unsigned char> sumBodyBlock(std::span<const unsigned char> block,
                                            unsigned char* stripped, std::uint16_t& bodySum,
                                            bool strip) {
  pfh::BodyChecksum checksum(bodySum);
  if (!strip) {
    checksum.add(block);
    bodySum = checksum.value();
    return block;
  }
  checksum.addAndClearBit7(block, stripped);
  bodySum = checksum.value();
  return {stripped, block.size()};
}
