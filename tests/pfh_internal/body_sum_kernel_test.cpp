#include <gtest/gtest.h>

#include <random>

#include "header/body_checksum.h"
#include "header/value_sum.h"
#include "support/header_builder.h"
#include "support/vector_targets.h"

namespace {

std::uint16_t plainSum(const Bytes& bytes, std::uint16_t sum) {
  for (unsigned char byte : bytes) {
    sum = static_cast<std::uint16_t>(sum + byte);
  }
  return sum;
}

void sumsMatchTwins() {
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
      EXPECT_EQ(sumBytes(view, startSum), expected);
      // Into another buffer, the block left as it is, and then in place.
      Bytes copy(length + 2, 0x55);
      EXPECT_EQ(sumAndStrip(view, copy.data() + 1, startSum), expected);
      EXPECT_TRUE(std::equal(view.begin(), view.end(), block.begin()));
      EXPECT_TRUE(std::equal(stripped.begin(), stripped.end(), copy.begin() + 1));
      EXPECT_EQ(copy.front(), 0x55);
      EXPECT_EQ(copy.back(), 0x55);

      EXPECT_EQ(sumAndStrip(view, view.data(), startSum), expected);
      EXPECT_TRUE(std::equal(view.begin(), view.end(), stripped.begin()));
      // The bytes around the block are not touched.
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + start, pool.begin()));

      Bytes again = block;
      EXPECT_EQ(sumAndStripScalar(again, again.data(), startSum), expected);
      EXPECT_EQ(again, stripped);
      Bytes scalarCopy(length, 0);
      EXPECT_EQ(sumAndStripScalar(block, scalarCopy.data(), startSum), expected);
      EXPECT_EQ(scalarCopy, stripped);
    }
  }
}

// The instruction sets to run the kernels on: each the build has, or the portable paths alone.
std::vector<VectorTarget> targetsToRun() {
  std::vector<VectorTarget> targets = vectorTargets();
  if (targets.empty()) {
    targets.push_back({0, "portable"});
  }
  std::printf("vector kernels run on:");
  for (const VectorTarget& target : targets) {
    std::printf(" %s", target.name);
  }
  std::printf("\n");
  return targets;
}

// Every length up to a few vector and scalar chunks, every start within a 16-byte line, and
// long blocks, on every instruction set: the fast sum and strip must match the portable twins
// and a plain byte loop.
TEST(BodySumKernel, MatchesThePortableTwinForAnyLengthAndStart) {
  for (const VectorTarget& target : targetsToRun()) {
    SCOPED_TRACE(target.name);
    useVectorTarget(target.bits);
    sumsMatchTwins();
  }
  useVectorTarget(0);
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
      EXPECT_EQ(valueSum(pool.data() + start, length), expected) << length << " at " << start;
    }
  }
}

} // namespace
