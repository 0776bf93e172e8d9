/*
 * Checks the 16-bit body sum while bit 7 is stripped into a copy or in place.
 */
#include <gtest/gtest.h>

#include "pfh/checksum.h"
#include "support/header_builder.h"

namespace {

TEST(BodyChecksum, StripClearsBitSevenButTheSumTakesTheBytesAsTheyStand) {
  const Bytes original = {0xC1, 0x8D, 0x8A, 0x41};
  Bytes copy(original.size(), 0);
  pfh::BodyChecksum copied;
  copied.addAndClearBit7(original, copy.data());
  EXPECT_EQ(copied.value(), 0xC1 + 0x8D + 0x8A + 0x41);
  EXPECT_EQ(copy, (Bytes{'A', '\r', '\n', 'A'}));

  Bytes block = original;
  pfh::BodyChecksum inPlace;
  // Source and destination are the same here, so each byte must be summed before it is
  // overwritten.
  inPlace.addAndClearBit7(block, block.data());
  EXPECT_EQ(inPlace.value(), copied.value());
  EXPECT_EQ(block, copy);

  Bytes wrapping(300, 0xFF);
  // Starts from a given sum: 65535 + 76500 = 142035, which wraps to 10963.
  pfh::BodyChecksum summed(0xFFFF);
  summed.add(wrapping);
  EXPECT_EQ(summed.value(), static_cast<std::uint16_t>(0xFFFF + 300 * 0xFF));
  EXPECT_EQ(wrapping, Bytes(300, 0xFF));
}

} // namespace
