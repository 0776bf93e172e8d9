/*
 * Feeds hand-written and generated header bytes to readSignature and readItem and checks the
 * items, the running sum and the way the reading ends. The tests that need items go through walk,
 * which reads the signature first, then items until a result other than Item, gathering everything
 * in a HeaderWalk. One HeaderReading is passed to every readItem call of a walk, so its sums build
 * up across the items. The last two tests call readSignature and itemInteger directly.
 */
#include <gtest/gtest.h>

#include "header/item_reader.h"
#include "support/header_builder.h"
#include "support/memory_stream.h"

namespace {

// Without a signature only the defaults remain: end stays Item and items is empty, so signature
// has to be checked before end means anything.
struct HeaderWalk {
  bool signature = false;
  std::vector<HeaderItem> items;
  ItemResult end = ItemResult::Item;
  HeaderReading reading;
};

// The tests look at the items after input is gone, so each copied HeaderItem has to carry its own
// value bytes.
HeaderWalk walk(const Bytes& bytes) {
  MemoryInput input(bytes);
  HeaderWalk result;
  result.signature = readSignature(input.reader());
  if (!result.signature) {
    return result;
  }
  HeaderItem item;
  // The result that stops the loop stays in end, and the item of that call is not kept.
  while ((result.end = readItem(input.reader(), result.reading, item)) == ItemResult::Item) {
    result.items.push_back(item);
  }
  return result;
}

TEST(ItemReader, WorkedExamplesOfTheHeaderSum) {
  struct Case {
    Bytes bytes;
    std::uint16_t headerSum;
    bool passes;
  };
  // The signature gives 0xAA + 0x55 = 0xFF. In the second case the opening adds 0x0A + 2, making
  // 0x010B, which is the value stored low byte first as 0x0B, 0x01.
  const Case cases[] = {
      {{0xAA, 0x55, 0, 0, 0}, 0x00FF, false}, // no Header-checksum item: never passes
      {{0xAA, 0x55, 0x0A, 0, 2, 0x0B, 0x01, 0, 0, 0}, 0x010B, true},
      {{0xAA, 0x55, 0x09, 0, 2, 0x34, 0x12, 0x0A, 0, 2, 0x5C, 0x01, 0, 0, 0}, 0x015C, true},
  };
  for (const Case& one : cases) {
    HeaderWalk result = walk(one.bytes);
    ASSERT_TRUE(result.signature);
    EXPECT_EQ(result.end, ItemResult::Terminator);
    EXPECT_EQ(result.reading.headerSum, one.headerSum);
    EXPECT_EQ(result.reading.passes(), one.passes);
  }
}

TEST(ItemReader, NumberZeroWithALengthIsAnOrdinaryItem) {
  // Only number 0 with length 0 ends a header. Here 0, 0, 2 opens an item of two bytes, and 0x00,
  // 0x01, 0 opens number 0x0100 with no value.
  HeaderWalk result = walk({0xAA, 0x55, 0, 0, 2, 7, 8, 0x00, 0x01, 0, 0, 0, 0});
  ASSERT_EQ(result.items.size(), 2u);
  EXPECT_EQ(result.items[0].number, 0);
  EXPECT_EQ(result.items[0].integer, 0x0807u);
  EXPECT_EQ(result.items[1].number, 0x0100);
  EXPECT_EQ(result.items[1].length, 0);
  EXPECT_EQ(result.items[1].integer, 0u);
  EXPECT_EQ(result.items[1].text(), "");
  EXPECT_EQ(result.reading.headerSum, 0xFF + 2 + 7 + 8 + 1);
}

TEST(ItemReader, HeaderChecksumItemsSetTheExpectedSumAndAreNotSummed) {
  HeaderWalk one = walk({0xAA, 0x55, 0x0A, 0, 1, 0x2A, 0, 0, 0});
  EXPECT_EQ(one.reading.expectedHeaderSum, 0x2A);
  EXPECT_EQ(one.reading.headerSum, 0xFF + 0x0A + 1);

  // The second value, 0x0117, replaces the first, 0x0201. Both openings are summed: 0xFF + 12 + 12
  // = 0x0117.
  HeaderWalk two = walk({0xAA, 0x55, 0x0A, 0, 2, 1, 2, 0x0A, 0, 2, 0x17, 0x01, 0, 0, 0});
  EXPECT_EQ(two.reading.expectedHeaderSum, 0x0117);
  EXPECT_EQ(two.reading.headerSum, 0xFF + 0x0A + 2 + 0x0A + 2);
  EXPECT_TRUE(two.reading.passes());
}

TEST(ItemReader, HeaderCutShortEndsWithoutTheIncompleteItem) {
  // The lone 0x07 starts an opening that never completes, so it stays out of the sum.
  HeaderWalk inOpening = walk({0xAA, 0x55, 0x22, 0, 1, 'A', 0x07});
  EXPECT_EQ(inOpening.end, ItemResult::CutShort);
  EXPECT_EQ(inOpening.items.size(), 1u);
  EXPECT_EQ(inOpening.reading.headerSum, 0xFF + 0x22 + 1 + 'A');

  HeaderWalk inValue = walk({0xAA, 0x55, 0x22, 0, 5, 'A', 'B'});
  EXPECT_EQ(inValue.end, ItemResult::CutShort);
  EXPECT_TRUE(inValue.items.empty());
  EXPECT_EQ(inValue.reading.headerSum, 0xFF + 0x22 + 5);
}

TEST(ItemReader, TextStopsAtAZeroByteButTheSumTakesEveryByte) {
  HeaderWalk result = walk({0xAA, 0x55, 0x22, 0, 3, 'A', 0, 'B', 0, 0, 0});
  ASSERT_EQ(result.items.size(), 1u);
  EXPECT_EQ(result.items[0].text(), "A");
  EXPECT_EQ(result.reading.headerSum, 0xFF + 0x22 + 3 + 'A' + 'B');
}

TEST(ItemReader, SumWrapsAtSixteenBits) {
  Bytes large(255, 0xFF); // two of these alone add up to more than 65535
  HeaderWalk result = walk(header({item(0x22, large), item(0x23, large)}));
  // The full total is 130896, which leaves 65360 after one wrap.
  EXPECT_EQ(result.reading.headerSum,
            (0xFF + 0x22 + 0x23 + 2 * 255 + 2 * 255 * 0xFF + 0x0A + 2) % 65536);
  EXPECT_TRUE(result.reading.passes());
}

TEST(ItemReader, LongValuesHaveIntegerZero) {
  HeaderWalk result =
      walk({0xAA, 0x55, 0x01, 0, 4, 1, 2, 3, 4, 0x01, 0, 5, 9, 9, 9, 9, 9, 0, 0, 0});
  ASSERT_EQ(result.items.size(), 2u);
  EXPECT_EQ(result.items[0].integer, 0x04030201u);
  EXPECT_EQ(result.items[1].integer, 0u);
}

// Items are taken straight from the reader's buffer when it holds them whole and byte by byte
// where they run past it: a header longer than any buffer, of items of every length, reads the
// same either way.
TEST(ItemReader, ItemsAcrossBufferRefillsReadAsAnyOther) {
  std::vector<Bytes> items;
  std::uint32_t expectedSum = 0xFF;
  for (int i = 0; i < 6000; ++i) {
    Bytes value(i % 256, static_cast<unsigned char>(i * 7));
    // Numbers run from 0x0100 to 0x02FF, so none is taken for the Header-checksum item, 0x0A. For
    // i = 300 the item is 0x022C with 44 bytes of 52.
    std::uint16_t number = 0x0100 + (i % 512);
    items.push_back(item(number, value));
    expectedSum += (number & 0xFF) + (number >> 8) + value.size() + sum16(value);
  }
  HeaderWalk result = walk(header(items));
  ASSERT_EQ(result.items.size(), items.size() + 1); // and the Header-checksum item
  for (std::size_t i = 0; i < items.size(); ++i) {
    const HeaderItem& read = result.items[i];
    ASSERT_EQ(read.number, 0x0100 + (i % 512)) << i;
    ASSERT_EQ(read.length, i % 256) << i;
    Bytes value(read.value.begin(), read.value.begin() + read.length);
    ASSERT_EQ(value, Bytes(i % 256, static_cast<unsigned char>(i * 7))) << i;
    // A zero follows the value even at length 255, so value needs room for 256 bytes.
    ASSERT_EQ(read.value[read.length], 0) << i;
    ASSERT_EQ(read.integer, read.length <= 4 ? itemInteger(read.bytes()) : 0u) << i;
  }
  EXPECT_EQ(result.end, ItemResult::Terminator);
  EXPECT_EQ(result.reading.headerSum, static_cast<std::uint16_t>(expectedSum + 0x0A + 2));
  EXPECT_TRUE(result.reading.passes());
}

TEST(ItemReader, SignatureFailureTellsTheEndOfTheFileFromAStrayByte) {
  struct Case {
    Bytes bytes;
    bool metEnd;
  };
  const Case cases[] = {{{}, true}, {{0xAA}, true}, {{0x41, 0xAA}, false}, {{0xAA, 0x41}, false}};
  for (const Case& one : cases) {
    MemoryInput input(one.bytes);
    EXPECT_FALSE(readSignature(input.reader()));
    // Asked only after readSignature has failed: a lone 0xAA runs out of bytes, while 0x41 is
    // refused with input still left or just used up.
    EXPECT_EQ(input.reader().metEndOfFile(), one.metEnd);
  }
}

TEST(ItemInteger, ReadsLowByteFirst) {
  const unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(itemInteger({bytes, 0}), 0u);
  EXPECT_EQ(itemInteger({bytes, 1}), 0x78u);
  EXPECT_EQ(itemInteger({bytes, 2}), 0x5678u);
  EXPECT_EQ(itemInteger({bytes, 4}), 0x12345678u);
}

} // namespace
