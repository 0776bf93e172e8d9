#include "header/body_checksum.h"

void sumAndStrip(std::span<unsigned char> block, std::uint16_t& bodySum, bool strip) {
  // The 16-bit sum wraps as the checksum does; in 16-bit lanes the loop vectorizes twice as wide
  // as with a wider sum.
  std::uint16_t sum = bodySum;
  for (unsigned char byte : block) {
    sum += byte;
  }
  bodySum = sum;
  if (strip) {
    for (unsigned char& byte : block) {
      byte &= 0x7F;
    }
  }
}
