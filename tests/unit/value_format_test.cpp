/*
 * Prints item values into memory and compares the whole output, line end included, with the
 * expected text. The item's number selects the definition that printItemValue formats by, and the
 * value's length and bytes then decide between the forms. Times are shown in the local zone, so
 * the fixture fixes the zone first.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/header_builder.h"
#include "support/memory_stream.h"
#include "text/time_text.h"
#include "text/value_format.h"

namespace {

std::string formatted(std::uint16_t number, const Bytes& value) {
  pfh::Item item{number, value};
  MemoryOutput out;
  printItemValue(out.stream(), pfh::findItemDef(number), item, false);
  return out.text();
}

class ValueFormat : public testing::Test {
protected:
  // Runs before each test of the fixture, so a zone set inside one test does not reach the next.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_F(ValueFormat, EachTypeHasItsForm) {
  struct Case {
    std::uint16_t number;
    Bytes value;
    std::string expected;
  };
  // Integers are little-endian and padded to their size: 34 12 00 00 gives 0x00001234 4660. The
  // id, len and val form keeps the stored byte order instead, so 10 00 gives 0x1000. Text stops at
  // its first zero byte and is quoted if what remains begins or ends with a space. Times are
  // unsigned: 0x80000000 falls in 2038, not before 1970.
  const Case cases[] = {
      {0x01, {0x34, 0x12, 0, 0}, "0x00001234 4660\n"},
      {0x09, {0x02, 0x01}, "0x0102 258\n"},
      {0x08, {0}, "0x00 0\n"},
      {0x04, {0x10, 0x00}, "id=0x04 len=2 val=0x1000\n"},
      {0x0C, {0x01, 0x02}, "id=0x0c len=2 val=0x0102\n"},
      {0x0123, {}, "id=0x123 len=0 val=0x\n"},
      {0x00, {0xAB}, "id=0x00 len=1 val=0xab\n"},
      {0x22, {}, "\n"},
      {0x22, bytesOf(" Title"), "\" Title\"\n"},
      {0x22, bytesOf("Title "), "\"Title \"\n"},
      {0x22, bytesOf("A Title"), "A Title\n"},
      {0x22, bytesOf("\tTab"), "\tTab\n"},
      {0x22, {'A', ' ', 0, 'B'}, "\"A \"\n"},
      {0x22, {0, 'B', ' '}, "\n"},
      {0x02, bytesOf("        "), "\"        \"\n"},
      {0x05, {0, 0, 0, 0}, "not initialized\n"},
      {0x05, {1, 2, 3}, "id=0x05 len=3 val=0x010203\n"},
      {0x05, {0x00, 0x00, 0x00, 0x28}, "Mon Apr 08 05:30:40 1991\n"},
      {0x05, {0x80, 0x43, 0x6D, 0x38}, "Sat Jan 01 00:00:00 2000\n"},
      {0x05, {0x00, 0x00, 0x00, 0x80}, "Tue Jan 19 03:14:08 2038\n"},
      {0x05, {0xFF, 0xFF, 0xFF, 0xFF}, "Sun Feb 07 06:28:15 2106\n"},
      {0x07, {0}, "no Single Event Upsets\n"},
      {0x07, {1}, "correctable Single Event Upsets occurred\n"},
      {0x07, {2}, "uncorrectable Single Event Upsets occurred\n"},
      {0x07, {7}, "7\n"},
      {0x07, {1, 0}, "id=0x07 len=2 val=0x0100\n"},
      {0x19, {0}, "not compressed\n"},
      {0x19, {1}, "compressed using PKARC\n"},
      {0x19, {2}, "compressed using PKZIP\n"},
      {0x19, {3}, "0x03\n"},
      {0x19, {255}, "see Compression-Description\n"},
      {0x19, {}, "id=0x19 len=0 val=0x\n"},
      {0x01, {1, 2, 3, 4, 5}, "id=0x01 len=5 val=0x0102030405\n"},
  };
  for (const Case& one : cases) {
    EXPECT_EQ(formatted(one.number, one.value), one.expected) << "item " << one.number;
  }
}

TEST_F(ValueFormat, TimeTextIsZeroPaddedInTheLocalZone) {
  EXPECT_EQ(std::string(timeText(662688000).data()), "Tue Jan 01 00:00:00 1991");
  // In a TZ string a positive offset lies west of Greenwich, so EST5 is five hours behind UTC and
  // midnight on January 1 becomes 19:00 the day before.
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_EQ(std::string(timeText(662688000).data()), "Mon Dec 31 19:00:00 1990");
}

} // namespace
