/*
 * Carries a body's sum from block to block in sum_, which each call passes on as its starting
 * value.
 */
#include "pfh/checksum.h"
#include "header/body_checksum.h"

namespace pfh {

void BodyChecksum::add(std::span<const unsigned char> bytes) {
  sum_ = sumBytes(bytes, sum_);
}

void BodyChecksum::addAndClearBit7(std::span<unsigned char> bytes) {
  sumAndStrip(bytes, sum_, true);
}

std::uint16_t sumOfBytes(std::span<const unsigned char> bytes) {
  return sumBytes(bytes, 0);
}

} // namespace pfh
