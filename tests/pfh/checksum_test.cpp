/*
 * Checks that the body sum counts bytes as they were before bit 7 is cleared, and wraps at 16
 * bits.
 */
#include <gtest/gtest.h>

#include "pfh/checksum.h"
#include "support/header_builder.h"

namespace {

TEST(BodyChecksum, StripClearsBitSevenButTheSumTakesTheBytesAsTheyStand) {
  Bytes block = {0xC1, 0x8D, 0x8A, 0x41};
  pfh::BodyChecksum stripped;
  stripped.addAndClearBit7(block);
  EXPECT_EQ(stripped.value(), 0xC1 + 0x8D + 0x8A + 0x41);
  EXPECT_EQ(block, (Bytes{'A', '\r', '\n', 'A'}));

  Bytes wrapping(300, 0xFF);
  pfh::BodyChecksum summed(0xFFFF);
  summed.add(wrapping);
  // 65535 + 76500 = 142035, which wraps to 10963.
  EXPECT_EQ(summed.value(), static_cast<std::uint16_t>(0xFFFF + 300 * 0xFF));
  EXPECT_EQ(wrapping, Bytes(300, 0xFF));
}

} // namespace
