/*
 * Carries a running 16-bit sum from call to call, so a body may be split into blocks anywhere.
 */
#include "pfh/checksum.h"
#include "header/body_checksum.h"

namespace pfh {

void BodyChecksum::add(ByteView bytes) {
  sum_ = sumBytes(bytes, sum_);
}

void BodyChecksum::addAndClearBit7(ByteView bytes, unsigned char* cleared) {
  sum_ = sumAndStrip(bytes, cleared, sum_);
}

std::uint16_t sumOfBytes(ByteView bytes) {
  return sumBytes(bytes, 0);
}

} // namespace pfh
