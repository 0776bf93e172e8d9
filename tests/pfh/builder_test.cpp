#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "pfh/builder.h"
#include "pfh/catalogue.h"
#include "pfh/checksum.h"
#include "pfh/header.h"
#include "pfh/items.h"
#include "pfh/reader.h"
#include "support/header_builder.h"
#include "support/memory_source.h"

namespace {

// A lookup that misses yields the fallback row, whose number is not the one asked for. Number 0
// gets that row too, so it is ruled out before the comparison.
bool isKnown(std::uint16_t number) {
  return number != 0 && pfh::findItemDef(number).number == number;
}

// Whether the item can hold the value as given: every value at most 255 bytes, a known item's of
// its type's width, a known text's no longer than the catalogue's length for it.
bool holds(std::uint16_t number, const Bytes& value) {
  if (value.size() > 255) {
    return false;
  }
  if (!isKnown(number)) {
    return true;
  }
  const pfh::ItemDef& row = pfh::findItemDef(number);
  switch (row.type) {
  case pfh::ValueType::Text:
    return row.length == 0 || value.size() <= row.length;
  case pfh::ValueType::Raw:
    return true;
  case pfh::ValueType::Byte:
  case pfh::ValueType::Seu:
  case pfh::ValueType::Compression:
    return value.size() == 1;
  case pfh::ValueType::Word:
    return value.size() == 2;
  case pfh::ValueType::Time:
  case pfh::ValueType::Long:
    return value.size() == 4;
  }
  return false;
}

// Numbers whose values the builder works out itself. The model ignores a value given for them and
// expects zeros, so the item comparison covers only their place and length.
bool isFilledIn(std::uint16_t number) {
  return number == pfh::ID_FILE_SIZE || number == pfh::ID_BODY_OFFSET ||
         number == pfh::ID_BODY_CHECKSUM || number == pfh::ID_HEADER_CHECKSUM;
}

// The items a header made from given values must hold, in order: a value for each known row
// (given, or the row's fill) unless empty and not mandatory, then the unknown numbers given.
std::vector<std::pair<std::uint16_t, Bytes>>
expectedItems(const std::vector<std::pair<std::uint16_t, Bytes>>& given) {
  std::map<std::uint16_t, Bytes> last;
  for (const auto& [number, value] : given) {
    // A later value overwrites an earlier one, so a number given twice counts with its last value.
    last[number] = value;
  }
  std::vector<std::pair<std::uint16_t, Bytes>> items;
  for (const pfh::ItemDef& row : pfh::knownItems()) {
    Bytes value(row.length, row.blankFill ? ' ' : 0);
    // An empty value given for a known row replaces the fill as well: the item then disappears, or
    // stays with length 0 if the row is mandatory.
    if (auto found = last.find(row.number); found != last.end() && !isFilledIn(row.number)) {
      value = found->second;
    }
    if (!value.empty() || row.mandatory) {
      items.emplace_back(row.number, value);
    }
  }
  // Unknown numbers stand where they were first given but carry their last value: 0xFFFF=a,
  // 0x0126=b, 0xFFFF=c becomes 0xFFFF=c, 0x0126=b.
  std::vector<std::uint16_t> unknownOrder;
  for (const auto& [number, value] : given) {
    if (!isKnown(number) &&
        std::find(unknownOrder.begin(), unknownOrder.end(), number) == unknownOrder.end()) {
      unknownOrder.push_back(number);
    }
  }
  for (std::uint16_t number : unknownOrder) {
    // Number 0 with length 0 has the same three zero bytes as the header's terminator, so it
    // cannot be an item. Other unknown numbers are kept even when empty.
    if (number != 0 || !last[number].empty()) {
      items.emplace_back(number, last[number]);
    }
  }
  return items;
}

// Random item values, known and unknown numbers, given once or twice, with random bodies: the
// built header parses whole and passes, holds the given values in the catalogue's order with
// File-size, Body-offset and Body-checksum filled in from the body, and a reader, whatever the
// size of its reads, finds the same header and then the body.
TEST(HeaderBuilder, BuiltHeadersParseAndReadBackAsGiven) {
  std::mt19937 random(2020);
  const std::uint16_t numbers[] = {pfh::ID_FILE_NUMBER,
                                   pfh::ID_FILE_NAME,
                                   pfh::ID_FILE_SIZE,
                                   pfh::ID_HEADER_CHECKSUM,
                                   pfh::ID_SOURCE,
                                   pfh::ID_TITLE,
                                   pfh::ID_KEYWORDS,
                                   pfh::ID_FILE_DESCRIPTION,
                                   0x0C,
                                   0,
                                   0x0126,
                                   0xFFFF,
                                   pfh::ID_UPLOAD_TIME,
                                   pfh::ID_COMPRESSION_TYPE,
                                   pfh::ID_BULLETIN_ID};
  for (int round = 0; round < 200; ++round) {
    pfh::HeaderBuilder builder;
    std::vector<std::pair<std::uint16_t, Bytes>> given;
    for (int count = static_cast<int>(random() % 10); count > 0; --count) {
      std::uint16_t number = numbers[random() % std::size(numbers)];
      Bytes value(random() % 3 == 0 ? random() % 300 : random() % 6);
      for (unsigned char& byte : value) {
        byte = static_cast<unsigned char>(random());
      }
      pfh::ValueCheck check = builder.set(number, value);
      ASSERT_EQ(check.ok(), holds(number, value)) << "round " << round << ", item " << number;
      if (check.ok()) {
        given.emplace_back(number, value);
      }
    }
    Bytes body(random() % 3000);
    for (unsigned char& byte : body) {
      byte = static_cast<unsigned char>(random());
    }
    Bytes built = builder.build(body).bytes;
    std::string what = "round " + std::to_string(round);
    ASSERT_EQ(built.size(), builder.length()) << what;

    pfh::Step step = pfh::parseHeader(built);
    ASSERT_EQ(step.kind(), pfh::StepKind::Header) << what;
    EXPECT_TRUE(step.header().passes()) << what;
    EXPECT_EQ(step.header().length(), built.size()) << what;
    EXPECT_EQ(step.header().bodyChecksum(), pfh::sumOfBytes(body)) << what;
    EXPECT_EQ(pfh::fileSize(step.header()), built.size() + body.size()) << what;
    EXPECT_EQ(pfh::bodyOffset(step.header()), built.size()) << what;
    std::vector<std::pair<std::uint16_t, Bytes>> items;
    for (pfh::Item item : step.header()) {
      Bytes value(item.value.begin(), item.value.end());
      items.emplace_back(item.number, isFilledIn(item.number) ? Bytes(value.size(), 0) : value);
    }
    ASSERT_EQ(items, expectedItems(given)) << what;

    Bytes file = concat({built, body});
    for (std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                  std::size_t{64}, std::size_t{1000}, SIZE_MAX}) {
      MemorySource source(file, std::nullopt, EIO, blockSize);
      pfh::Reader reader(source);
      pfh::Step read = reader.next();
      ASSERT_EQ(read.kind(), pfh::StepKind::Header) << what << ", reads of " << blockSize;
      ASSERT_TRUE(std::equal(read.header().bytes().begin(), read.header().bytes().end(),
                             built.begin(), built.end()))
          << what << ", reads of " << blockSize;
      Bytes bodyRead;
      pfh::Block block = reader.nextBlock();
      for (; block.kind == pfh::BlockKind::Bytes; block = reader.nextBlock()) {
        bodyRead.insert(bodyRead.end(), block.bytes.begin(), block.bytes.end());
      }
      EXPECT_EQ(block.kind, pfh::BlockKind::EndOfFile);
      ASSERT_EQ(bodyRead, body) << what << ", reads of " << blockSize;
    }
  }
}

// Items nobody gives a value are filled to the catalogue's length, with blanks where it says.
TEST(HeaderBuilder, UnaskedRowsAreFilledToTheirLength) {
  Bytes built = pfh::HeaderBuilder().build(Bytes{}).bytes;
  pfh::Step step = pfh::parseHeader(built);
  ASSERT_EQ(step.kind(), pfh::StepKind::Header);
  auto valueOf = [&step](std::uint16_t number) {
    std::optional<Bytes> value;
    for (pfh::Item item : step.header()) {
      if (item.number == number) {
        value = Bytes(item.value.begin(), item.value.end());
      }
    }
    return value;
  };
  EXPECT_EQ(valueOf(pfh::ID_FILE_NAME), bytesOf("        "));
  EXPECT_EQ(valueOf(pfh::ID_AX25_UPLOADER), bytesOf("      "));
  EXPECT_EQ(valueOf(pfh::ID_FILE_NUMBER), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(valueOf(pfh::ID_USER_FILENAME), std::nullopt);
}

// A header taken apart and built again keeps its values, and an item omitted or unset goes.
TEST(HeaderBuilder, RebuildsAHeaderWithItsItemsChanged) {
  pfh::HeaderBuilder first;
  ASSERT_TRUE(first.setText(pfh::ID_TITLE, "first title").ok());
  ASSERT_TRUE(first.setInteger(pfh::ID_FILE_NUMBER, 0x1a2b, 4).ok());
  ASSERT_TRUE(first.setText(pfh::ID_KEYWORDS, "kept").ok());
  ASSERT_TRUE(first.setText(0x0C, "unknown").ok());
  first.omit(pfh::ID_COMPRESSION_TYPE);
  Bytes original = first.build(bytesOf("body")).bytes;
  pfh::Step parsed = pfh::parseHeader(original);
  ASSERT_EQ(parsed.kind(), pfh::StepKind::Header);

  pfh::HeaderBuilder again = pfh::HeaderBuilder::fromHeader(parsed.header());
  // Built again unchanged, it is the same header, Compression-type still left out.
  EXPECT_EQ(again.build(bytesOf("body")).bytes, original);
  ASSERT_TRUE(again.setText(pfh::ID_TITLE, "second title").ok());
  again.omit(pfh::ID_FILE_NAME); // mandatory, but left out when asked to be
  again.unset(0x0C);
  Bytes changed = again.build(bytesOf("other body")).bytes;
  pfh::Step step = pfh::parseHeader(changed);
  ASSERT_EQ(step.kind(), pfh::StepKind::Header);
  EXPECT_TRUE(step.header().passes());
  EXPECT_EQ(pfh::title(step.header()), "second title");
  EXPECT_EQ(pfh::textItem(step.header(), pfh::ID_KEYWORDS), "kept");
  EXPECT_EQ(step.header().fileNumber(), 0x1a2bu);
  EXPECT_FALSE(pfh::fileName(step.header()).has_value());
  EXPECT_FALSE(pfh::textItem(step.header(), 0x0C).has_value());
  EXPECT_EQ(step.header().bodyChecksum(), pfh::sumOfBytes(bytesOf("other body")));
  EXPECT_TRUE(again.fits(0xFFFFFFFF - changed.size()));
  EXPECT_FALSE(again.fits(0xFFFFFFFF - changed.size() + 1));
}

// What the builder would have to cut, wrap or clamp is refused, naming the item, and the value
// given before stays.
TEST(HeaderBuilder, RefusesWhatItWouldHaveToChange) {
  struct Refused {
    const char* what;
    std::function<pfh::ValueCheck(pfh::HeaderBuilder&)> give;
    std::uint16_t number;
    pfh::Refusal refusal;
  };
  const std::vector<Refused> cases = {
      {"a Create-time of 2 bytes",
       [](pfh::HeaderBuilder& builder) {
         return builder.set(pfh::ID_CREATE_TIME, Bytes{1, 2});
       },
       pfh::ID_CREATE_TIME, pfh::Refusal::WrongWidth},
      {"an empty File-type",
       [](pfh::HeaderBuilder& builder) { return builder.set(pfh::ID_FILE_TYPE, Bytes{}); },
       pfh::ID_FILE_TYPE, pfh::Refusal::WrongWidth},
      {"Priority 300 in a byte",
       [](pfh::HeaderBuilder& builder) { return builder.setInteger(pfh::ID_PRIORITY, 300, 1); },
       pfh::ID_PRIORITY, pfh::Refusal::NumberTooLarge},
      {"an 8-byte BBS-Message-Type",
       [](pfh::HeaderBuilder& builder) {
         return builder.setText(pfh::ID_BBS_MESSAGE_TYPE, "bulletin");
       },
       pfh::ID_BBS_MESSAGE_TYPE, pfh::Refusal::ValueTooLong},
      {"a width of 7", [](pfh::HeaderBuilder& builder) { return builder.setInteger(0x30, 1, 7); },
       0x30, pfh::Refusal::BadWidth},
      {"a Title of 256 bytes",
       [](pfh::HeaderBuilder& builder) {
         return builder.setText(pfh::ID_TITLE, std::string(256, 't'));
       },
       pfh::ID_TITLE, pfh::Refusal::ValueTooLong},
      {"an unknown item of 256 bytes",
       [](pfh::HeaderBuilder& builder) { return builder.set(0x30, Bytes(256, 7)); }, 0x30,
       pfh::Refusal::ValueTooLong},
  };
  pfh::HeaderBuilder plain;
  const Bytes before = plain.build(Bytes{}).bytes;
  for (const Refused& one : cases) {
    pfh::HeaderBuilder builder;
    pfh::ValueCheck check = one.give(builder);
    EXPECT_EQ(check.refusal, one.refusal) << one.what;
    EXPECT_EQ(check.number, one.number) << one.what;
    EXPECT_FALSE(check.ok()) << one.what;
    EXPECT_EQ(builder.build(Bytes{}).bytes, before) << one.what;
  }
  pfh::HeaderBuilder kept;
  ASSERT_TRUE(kept.setInteger(pfh::ID_PRIORITY, 255, 1).ok());
  EXPECT_FALSE(kept.setInteger(pfh::ID_PRIORITY, 256, 1).ok());
  Bytes built = kept.build(Bytes{}).bytes;
  EXPECT_EQ(pfh::integerItem(pfh::parseHeader(built).header(), pfh::ID_PRIORITY), 255u);
}

// Unknown items until the header is exactly length bytes long.
void growTo(pfh::HeaderBuilder& builder, std::size_t length) {
  std::uint16_t number = 0x100;
  while (length - builder.length() > 258) {
    std::size_t size = std::min<std::size_t>(255, length - builder.length() - 6);
    ASSERT_TRUE(builder.set(number++, Bytes(size, 0x5A)).ok());
  }
  ASSERT_TRUE(builder.set(number, Bytes(length - builder.length() - 3, 0xA5)).ok());
  ASSERT_EQ(builder.length(), length);
}

// Body-offset says where the body starts in 16 bits: a header of 65535 bytes is built, one of
// 65536 refused with nothing to write; a file past File-size is refused too.
TEST(HeaderBuilder, RefusesAHeaderLongerThanBodyOffsetCanSay) {
  pfh::HeaderBuilder longest;
  growTo(longest, 65535);
  pfh::BuiltHeader built = longest.build(bytesOf("body"));
  ASSERT_TRUE(built.ok());
  pfh::Step step = pfh::parseHeader(built.bytes);
  ASSERT_EQ(step.kind(), pfh::StepKind::Header);
  EXPECT_TRUE(step.header().passes());
  EXPECT_EQ(pfh::bodyOffset(step.header()), 65535u);

  pfh::HeaderBuilder tooLong;
  growTo(tooLong, 65536);
  pfh::BuiltHeader refused = tooLong.build(bytesOf("body"));
  EXPECT_EQ(refused.refusal, pfh::Refusal::HeaderTooLong);
  EXPECT_TRUE(refused.bytes.empty());

  pfh::HeaderBuilder plain;
  EXPECT_EQ(plain.build(0xFFFFFFFF - plain.length() + 1, 0).refusal, pfh::Refusal::FileTooLarge);
  EXPECT_TRUE(plain.build(0xFFFFFFFF - plain.length(), 0).ok());
}

} // namespace
