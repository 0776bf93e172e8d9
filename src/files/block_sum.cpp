/*
 * Carries the body checksum from block to block: each call resumes from bodySum and stores the
 * result there.
 */
#include "files/block_sum.h"

#include "pfh/checksum.h"

void sumBodyBlock(std::span<unsigned char> block, std::uint16_t& bodySum, bool strip) {
  pfh::BodyChecksum checksum(bodySum);
  if (strip) {
    checksum.addAndClearBit7(block);
  } else {
    checksum.add(block);
  }
  bodySum = checksum.value();
}
