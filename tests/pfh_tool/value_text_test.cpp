/*
 * Checks how the texts given for header items become bytes, and how times are written and read as
 * UTC. A table feeds readValue one text and rule at a time and compares both the bytes and the
 * exact words of the refusal. A second test sends times through isoUtcText and back through
 * secondsOfIsoUtc.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utc_time.h"
#include "value_text.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A case fills either bytes or refusal. Both stay empty where an empty value is accepted, as for
// raw and text items.
struct ValueCase {
  std::string text;
  ValueRule rule;
  Bytes bytes;         // when read
  std::string refusal; // when refused
};

TEST(PfhValueText, ReadsEachKindAndRefusesWhatItsItemCannotHold) {
  // The second member of a number's rule is its width in bytes, which sets the range: 1 allows up
  // to 255 and 2 up to 65535. For text it is the greatest length, with 0 leaving the general limit
  // of 255 bytes.
  const ValueRule byte{ValueKind::Number, 1};
  const ValueRule word{ValueKind::Number, 2};
  const ValueRule longWord{ValueKind::Number, 4};
  const ValueRule time{ValueKind::Time, 4};
  const ValueRule compression{ValueKind::Compression, 1};
  const ValueRule raw{ValueKind::Raw, 0};
  const std::string timeRange = "seconds from 0 to 4294967295 or a UTC time from "
                                "1970-01-01T00:00:00Z to 2106-02-07T06:28:15Z, not ";
  // Numbers and times are stored low byte first, so 0x1234 gives 34 12. Most refusals sit one step
  // past a limit: 256 for a byte, 512 digits for the 255 bytes of a raw value, and the second
  // after 2106-02-07T06:28:15Z, the last that 32 bits can hold. 29 February is accepted for 2024
  // and refused for 2025, which has none.
  const std::vector<ValueCase> cases = {
      {"0", byte, {0}, ""},
      {"255", byte, {0xFF}, ""},
      {"256", byte, {}, "a number from 0 to 255, not '256'"},
      {"-1", byte, {}, "a number from 0 to 255, not '-1'"},
      {"+1", byte, {}, "a number from 0 to 255, not '+1'"},
      {" 1", byte, {}, "a number from 0 to 255, not ' 1'"},
      {"1x", byte, {}, "a number from 0 to 255, not '1x'"},
      {"", byte, {}, "a number from 0 to 255, not ''"},
      {"0x", byte, {}, "a number from 0 to 255, not '0x'"},
      {"0x1234", word, {0x34, 0x12}, ""},
      {"65536", word, {}, "a number from 0 to 65535, not '65536'"},
      {"4294967295", longWord, {0xFF, 0xFF, 0xFF, 0xFF}, ""},
      {"4294967296", longWord, {}, "a number from 0 to 4294967295, not '4294967296'"},
      {"99999999999999999999999",
       longWord,
       {},
       "a number from 0 to 4294967295, not "
       "'99999999999999999999999'"},
      {"671088640", time, {0x00, 0x00, 0x00, 0x28}, ""},
      {"1991-04-09T15:13:20Z", time, {0x10, 0xDA, 0x01, 0x28}, ""},
      {"2106-02-07T06:28:15Z", time, {0xFF, 0xFF, 0xFF, 0xFF}, ""},
      {"2106-02-07T06:28:16Z", time, {}, timeRange + "'2106-02-07T06:28:16Z'"},
      {"1969-12-31T23:59:59Z", time, {}, timeRange + "'1969-12-31T23:59:59Z'"},
      {"2025-02-29T00:00:00Z", time, {}, timeRange + "'2025-02-29T00:00:00Z'"},
      {"2024-02-29T00:00:00Z", time, {0x00, 0xC9, 0xDF, 0x65}, ""},
      {"1991-04-09 15:13:20", time, {}, timeRange + "'1991-04-09 15:13:20'"},
      {"none", compression, {0}, ""},
      {"pkarc", compression, {1}, ""},
      {"pkzip", compression, {2}, ""},
      {"255", compression, {0xFF}, ""},
      {"PKZIP", compression, {}, "none, pkarc, pkzip or a number from 0 to 255, not 'PKZIP'"},
      {"256", compression, {}, "none, pkarc, pkzip or a number from 0 to 255, not '256'"},
      {"", raw, {}, ""},
      {"00aBff", raw, {0x00, 0xAB, 0xFF}, ""},
      {"abc", raw, {}, "hexadecimal digits, two for each of at most 255 bytes, not 'abc'"},
      {"0g", raw, {}, "hexadecimal digits, two for each of at most 255 bytes, not '0g'"},
      {std::string(512, '0'),
       raw,
       {},
       "hexadecimal digits, two for each of at most 255 bytes, "
       "not '" +
           std::string(512, '0') + "'"},
      {"", {ValueKind::Text, 0}, {}, ""},
      {"B", {ValueKind::Text, 1}, {'B'}, ""},
      {"BB", {ValueKind::Text, 1}, {}, "at most 1 byte, not 2"},
      {std::string(255, 'x'), {ValueKind::Text, 0}, Bytes(255, 'x'), ""},
      {std::string(256, 'x'), {ValueKind::Text, 0}, {}, "at most 255 bytes, not 256"},
      {std::string(7, 'x'), {ValueKind::Text, 6}, {}, "at most 6 bytes, not 7"},
  };
  for (const ValueCase& value : cases) {
    ValueReading reading = readValue(value.text, value.rule);
    // Both members are compared in every case, so a refusal must also leave bytes empty and an
    // accepted value must leave refusal empty.
    EXPECT_EQ(reading.refusal, value.refusal) << value.text;
    EXPECT_EQ(reading.bytes, value.bytes) << value.text;
  }
}

TEST(PfhValueText, UtcTextReadsBackAsTheSameSeconds) {
  // The values include both ends of the 32-bit range, 29 February of 2000 and of 2024, and the
  // last second of 2099. The largest lies in 2106, beyond the year 2100, which has no leap day.
  for (std::uint32_t seconds : {0U, 59U, 951782400U, 1709164800U, 4102444799U, 0xFFFFFFFFU}) {
    std::string text = isoUtcText(seconds);
    EXPECT_EQ(secondsOfIsoUtc(text), seconds) << text;
  }
  // Fixed texts are needed as well, because the same mistake in both directions would survive the
  // round trip.
  EXPECT_EQ(isoUtcText(0x2801DA10), "1991-04-09T15:13:20Z");
  EXPECT_EQ(isoUtcText(0xFFFFFFFF), "2106-02-07T06:28:15Z");
}

} // namespace
