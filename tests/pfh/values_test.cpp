/*
 * Exercises the conversion between the bytes of an item's value and the text a person types or
 * reads. Typed text goes through parseValue together with an item number, which settles how the
 * text is read, and comes out as bytes or as a refusal. Stored bytes go the other way, wrapped in
 * an Item and handed to formatValue with the definition that findItemDef returns. Between the two
 * stand the helpers for UTC times, item lookup, widths and code names. The tests share no state
 * and can run in any order; one moment, 0x2801DA10 seconds, recurs in several of them as bytes,
 * ISO text and report text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pfh/catalogue.h"
#include "pfh/names.h"
#include "pfh/utc_time.h"
#include "pfh/value_format.h"
#include "pfh/values.h"
#include "support/header_builder.h"

namespace {

// One text given to one item. An accepted empty value leaves both bytes and refusal empty, as the
// empty title does, so a refused case must fill in its refusal to be told apart.
struct ValueCase {
  std::string text;
  std::uint16_t number;
  Bytes bytes;         // when read
  std::string refusal; // when refused
};

// Each kind of value read by an item of that kind, and every value read passes the check a
// builder makes.
TEST(Values, ParsesEachKindAndRefusesWhatItsItemCannotHold) {
  // parseValue takes an item number, not a type, so each kind of value is reached through an item
  // that holds it.
  const std::uint16_t byte = pfh::ID_FILE_TYPE;
  const std::uint16_t word = pfh::ID_BODY_CHECKSUM;
  const std::uint16_t longWord = pfh::ID_FILE_NUMBER;
  const std::uint16_t time = pfh::ID_UPLOAD_TIME;
  const std::uint16_t compression = pfh::ID_COMPRESSION_TYPE;
  const std::uint16_t raw = 0x30;
  // Ends just before the quoted input, which each refused time appends for itself.
  const std::string timeRange = "seconds from 0 to 4294967295 or a UTC time from "
                                "1970-01-01T00:00:00Z to 2106-02-07T06:28:15Z, not ";
  // Limits come in pairs, the last value accepted and the first refused: 255 and 256 for a byte,
  // 06:28:15Z and 06:28:16Z for a time. Integers are stored low byte first, so 0x1234 becomes 34
  // 12. In the raw cases 512 digits would make 256 bytes, one more than an item can hold.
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
      {"", pfh::ID_TITLE, {}, ""},
      {"B", pfh::ID_BBS_MESSAGE_TYPE, {'B'}, ""},
      {"BB", pfh::ID_BBS_MESSAGE_TYPE, {}, "at most 1 byte, not 2"},
      {std::string(255, 'x'), pfh::ID_TITLE, Bytes(255, 'x'), ""},
      {std::string(256, 'x'), pfh::ID_TITLE, {}, "at most 255 bytes, not 256"},
      {std::string(7, 'x'), pfh::ID_AX25_UPLOADER, {}, "at most 6 bytes, not 7"},
      {"3", pfh::ID_SEU_FLAG, {3}, ""},
  };
  for (const ValueCase& value : cases) {
    pfh::ParsedValue reading = pfh::parseValue(value.number, value.text);
    EXPECT_EQ(reading.refusal, value.refusal) << value.text;
    // Compared for refused texts too: a refusal must come with no bytes.
    EXPECT_EQ(reading.bytes, value.bytes) << value.text;
    if (reading.ok()) {
      EXPECT_TRUE(pfh::checkValue(value.number, reading.bytes).ok()) << value.text;
    }
  }
}

TEST(Values, UtcTextReadsBackAsTheSameSeconds) {
  // 951782400 and 1709164800 are 29 February in 2000 and 2024, 4102444799 is the last second of
  // 2099, and the ends of the 32-bit range close the list.
  for (std::uint32_t seconds : {0U, 59U, 951782400U, 1709164800U, 4102444799U, 0xFFFFFFFFU}) {
    std::string text = pfh::isoUtcText(seconds);
    EXPECT_EQ(pfh::secondsOfIsoUtc(text), seconds) << text;
  }
  EXPECT_EQ(pfh::isoUtcText(0x2801DA10), "1991-04-09T15:13:20Z");
  EXPECT_EQ(pfh::isoUtcText(0xFFFFFFFF), "2106-02-07T06:28:15Z");
}

// Names are looked up in any case, numbers in decimal or hexadecimal; the fallback row has no
// name to be found by, and item 0 is no item a person can name.
TEST(Values, ItemsAreFoundByNameInAnyCaseOrByNumber) {
  // An ASSERT, because the next line dereferences the result.
  ASSERT_NE(pfh::findItemDef(std::string_view("bbs-message-TYPE")), nullptr);
  EXPECT_EQ(pfh::findItemDef(std::string_view("bbs-message-TYPE"))->number,
            pfh::ID_BBS_MESSAGE_TYPE);
  EXPECT_EQ(pfh::findItemDef(std::string_view("Unknown-Header-Type")), nullptr);
  // The beginning of a name is not enough to find Title.
  EXPECT_EQ(pfh::findItemDef(std::string_view("Titl")), nullptr);
  EXPECT_EQ(pfh::parseItemNumber("title"), pfh::ID_TITLE);
  EXPECT_EQ(pfh::parseItemNumber("0x30"), 0x30);
  EXPECT_EQ(pfh::parseItemNumber("65535"), 0xFFFF);
  EXPECT_EQ(pfh::parseItemNumber("65536"), std::nullopt);
  EXPECT_EQ(pfh::parseItemNumber("0"), std::nullopt);
}

// The width rule: the integer kinds' code is their width, and only a value of that width is
// read as its type.
TEST(Values, TypedFormsHaveTheirTypesWidth) {
  // A width of 0 means that the type sets no length.
  const std::pair<pfh::ValueType, std::size_t> widths[] = {
      {pfh::ValueType::Text, 0}, {pfh::ValueType::Byte, 1},        {pfh::ValueType::Word, 2},
      {pfh::ValueType::Time, 4}, {pfh::ValueType::Long, 4},        {pfh::ValueType::Raw, 0},
      {pfh::ValueType::Seu, 1},  {pfh::ValueType::Compression, 1},
  };
  // One byte more than the widest type, so that a value too long is tried for each width.
  const unsigned char bytes[5] = {1, 2, 3, 4, 5};
  for (auto [type, width] : widths) {
    EXPECT_EQ(pfh::valueWidth(type), width) << pfh::valueTypeName(type);
    for (std::size_t length = 0; length <= 5; ++length) {
      pfh::Item item{1, {bytes, length}};
      // A Word passes at length 2 alone, while Text and Raw pass at each length from 0 to 5.
      EXPECT_EQ(pfh::hasTypedForm(type, item), width == 0 || length == width)
          << pfh::valueTypeName(type) << " of " << length;
    }
  }
  // Three bytes hold only the low 24 bits, so the top byte 0x12 is dropped.
  EXPECT_EQ(pfh::lowByteFirst(0x12345678, 3), (Bytes{0x78, 0x56, 0x34}));
  EXPECT_STREQ(pfh::compressionName(255), "described");
  // A code without a name gives null, which a caller must test for before using it as text.
  EXPECT_EQ(pfh::compressionName(3), nullptr);
  EXPECT_STREQ(pfh::seuFlagName(2), "uncorrectable");
  EXPECT_EQ(pfh::seuFlagName(3), nullptr);
}

// Values as a person reads them: a form for each type, bytes for a value of the wrong width.
TEST(Values, FormatsEachTypeAsTheReportShowsIt) {
  struct Case {
    std::uint16_t number;
    Bytes value;
    std::string shown;
  };
  // The two-byte time is shown in stored order, 0x0102, and not as the integer 0x0201. Zero
  // seconds is a time to isoUtcText but shows here as not initialized.
  const Case cases[] = {
      {pfh::ID_FILE_NUMBER, {0x34, 0x12, 0, 0}, "0x00001234 4660"},
      {pfh::ID_TITLE, bytesOf(" spaced"), "\" spaced\""},
      {pfh::ID_SEU_FLAG, {1}, "correctable Single Event Upsets occurred"},
      {pfh::ID_COMPRESSION_TYPE, {2}, "compressed using PKZIP"},
      {pfh::ID_COMPRESSION_TYPE, {9}, "0x09"},
      {pfh::ID_UPLOAD_TIME, {0, 0, 0, 0}, "not initialized"},
      {pfh::ID_UPLOAD_TIME, {1, 2}, "id=0x12 len=2 val=0x0102"},
  };
  for (const Case& one : cases) {
    pfh::Item item{one.number, one.value};
    EXPECT_EQ(pfh::formatValue(pfh::findItemDef(one.number), item), one.shown) << one.shown;
  }
  // The zone is passed explicitly, so the expected text can be fixed: the same moment as
  // 1991-04-09T15:13:20Z.
  EXPECT_EQ(pfh::timeText(0x2801DA10, pfh::TimeZone::Utc), "Tue Apr 09 15:13:20 1991");
}

} // namespace
