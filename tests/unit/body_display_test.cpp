/*
 * Checks that the body display turns CR LF into LF and leaves a lone CR or LF alone, however the
 * body is cut into blocks.
 */
#include <gtest/gtest.h>

#include "report/body_report.h"
#include "support/header_builder.h"
#include "support/memory_stream.h"

namespace {

// Shows the body split into blocks of blockSize bytes, so pairs may straddle two blocks.
std::string shown(Bytes body, std::size_t blockSize) {
  MemoryOutput out;
  BodyDisplay display(out.stream());
  std::uint16_t bodySum = 0;
  for (std::size_t start = 0; start < body.size(); start += blockSize) {
    std::size_t size = std::min(blockSize, body.size() - start);
    display.sumAndShow(std::span<unsigned char>(body.data() + start, size), bodySum, false);
  }
  // A CR at the end of a block depends on the byte after it, so the display must be told when none
  // follows.
  display.finish();
  return out.text();
}

TEST(BodyDisplay, CarriageReturnRulesHoldAcrossBlockBoundaries) {
  struct Case {
    std::string body;
    std::string expected;
  };
  const Case cases[] = {
      {"AB\r\nZ", "AB\nZ"}, {"end\r", "end\r"}, {"\rX", "\rX"},   {"\r\r\n", "\r\r\n"},
      {"\r\n\r\n", "\n\n"}, {"a\nb", "a\nb"},   {"\n\r", "\n\r"}, {"", ""},
  };
  for (const Case& one : cases) {
    // Size 1 splits every CR LF pair; size 64 holds each body whole.
    for (std::size_t blockSize : {1u, 2u, 3u, 64u}) {
      EXPECT_EQ(shown(bytesOf(one.body), blockSize), one.expected)
          << testing::PrintToString(one.body) << " in blocks of " << blockSize;
    }
  }
}

} // namespace
