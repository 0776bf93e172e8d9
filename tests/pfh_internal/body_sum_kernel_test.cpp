#include <gtest/gtest.h>

#include <random>

#include "header/body_checksum.h"
#include "header/value_sum.h"
#include "support/header_builder.h"

namespace {

std::uint16_t plainSum(const Bytes& bytes, std::uint16_t sum) {
  for (unsigned char byte : bytes) {
    sum = static_cast<std::uint16_t>(sum + byte);
  }
  return sum;
}

// Every length up to a few vector and scalar chunks, every start within a 16-byte line, and
// long blocks: the fast sum and strip must match the portable twins and a plain byte loop.
TEST(BodySumKernel, MatchesThePortableTwinForAnyLengthAndStart) {
  std::mt19937 random(14);
  Bytes pool(70000);
  for (unsigned char& byte : pool) {
    byte = static_cast<unsigned char>(random());
  }
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 300; ++length) {
    lengths.push_back(length);
  }
  for (std::size_t length : {2048u, 4095u, 65536u, 65537u + 1000u}) {
    lengths.push_back(length);
  }
  for (std::size_t length : lengths) {
    for (std::size_t start : {0u, 1u, 7u, 15u}) {
      auto from = pool.begin() + static_cast<std::ptrdiff_t>(start);
      Bytes block(from, from + static_cast<std::ptrdiff_t>(length));
      auto startSum = static_cast<std::uint16_t>(random());
      std::uint16_t expected = plainSum(block, startSum);
      Bytes stripped = block;
      for (unsigned char& byte : stripped) {
        byte &= 0x7F;
      }
      // Misaligned on purpose: the block starts start bytes into a larger buffer.
      Bytes buffer(pool.begin(), from + static_cast<std::ptrdiff_t>(length));
      std::span<unsigned char> view(buffer.data() + start, length);
      SCOPED_TRACE(testing::Message() << "length " << length << ", start " << start);

      EXPECT_EQ(sumBytesScalar(view, startSum), expected);
      std::uint16_t sum = startSum;
      sumAndStrip(view, sum, false);
      EXPECT_EQ(sum, expected);
      EXPECT_TRUE(std::equal(view.begin(), view.end(), block.begin()));

      sum = startSum;
      sumAndStrip(view, sum, true);
      EXPECT_EQ(sum, expected);
      EXPECT_TRUE(std::equal(view.begin(), view.end(), stripped.begin()));
      // The bytes around the block are not touched.
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + start, pool.begin()));

      Bytes again = block;
      EXPECT_EQ(sumAndStripScalar(again, startSum), expected);
      EXPECT_EQ(again, stripped);
    }
  }
}

} // namespace

namespace {

// Runs of every length up to the longest value, at every start within a 16-byte line, followed
// by bytes that must not count: the masked vector sum of a header's bytes matches the portable
// one and a plain byte loop.
TEST(RunSumKernel, CountsOnlyTheRunsBytes) {
  std::mt19937 random(1415);
  Bytes pool(255 + 16 + 15);
  for (unsigned char& byte : pool) {
    byte = static_cast<unsigned char>(random() | 0x80); // high bytes, so that a stray one shows
  }
  for (std::size_t start = 0; start < 16; ++start) {
    for (std::size_t length = 0; length <= 255; ++length) {
      auto from = pool.begin() + static_cast<std::ptrdiff_t>(start);
      Bytes value(from, from + static_cast<std::ptrdiff_t>(length));
      std::uint16_t expected = plainSum(value, 0);
      EXPECT_EQ(runSum(pool.data() + start, length), expected) << length << " at " << start;
      EXPECT_EQ(valueSumScalar(pool.data() + start, length), expected) << length;
    }
  }
}

} // namespace
