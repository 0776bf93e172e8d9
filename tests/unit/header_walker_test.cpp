#include <gtest/gtest.h>

#include <random>

#include "header/header_walker.h"
#include "header/item_catalogue.h"
#include "support/header_builder.h"
#include "support/memory_stream.h"

namespace {

// An item as read, its value copied out: the item's own view ends with the next step.
struct WalkedItem {
  std::uint16_t number = 0;
  std::uint8_t length = 0;
  std::uint32_t integer = 0;
  Bytes value;
  std::string text;
};

struct HeaderWalk {
  HeaderStep first = HeaderStep::Item; // the step of the signature and the first item
  std::vector<WalkedItem> items;
  HeaderStep end = HeaderStep::Item;
  HeaderReading reading;
};

// The first header of bytes, walked item by item; with failAfter the reads fail after that many
// bytes.
HeaderWalk walk(const Bytes& bytes, std::optional<std::size_t> failAfter = {}) {
  MemoryInput input(bytes, failAfter);
  HeaderWalker walker(input.reader());
  HeaderWalk result;
  result.end = result.first = walker.next();
  for (; result.end == HeaderStep::Item; result.end = walker.next()) {
    const HeaderItem& item = walker.item();
    result.items.push_back({item.number, item.length, item.integer,
                            Bytes(item.bytes().begin(), item.bytes().end()),
                            std::string(item.text())});
  }
  result.reading = walker.reading();
  return result;
}

TEST(HeaderWalker, TheHeaderSumTakesEveryByteButTheHeaderChecksumValue) {
  const Bytes large(255, 0xFF); // two of these alone add up to more than 65535
  struct Case {
    std::string what;
    Bytes bytes;
    HeaderStep end;
    std::uint16_t headerSum;
    std::uint16_t expectedHeaderSum;
    bool passes;
  };
  const Case cases[] = {
      // Without a Header-checksum item a header never passes.
      {"the shortest header", {0xAA, 0x55, 0, 0, 0}, HeaderStep::Whole, 0x00FF, 0, false},
      {"a Header-checksum item alone",
       {0xAA, 0x55, 0x0A, 0, 2, 0x0B, 0x01, 0, 0, 0},
       HeaderStep::Whole,
       0x010B,
       0x010B,
       true},
      {"a Body-checksum value is summed",
       {0xAA, 0x55, 0x09, 0, 2, 0x34, 0x12, 0x0A, 0, 2, 0x5C, 0x01, 0, 0, 0},
       HeaderStep::Whole,
       0x015C,
       0x015C,
       true},
      {"a Header-checksum item of one byte",
       {0xAA, 0x55, 0x0A, 0, 1, 0x2A, 0, 0, 0},
       HeaderStep::Whole,
       0xFF + 0x0A + 1,
       0x2A,
       false},
      {"the later of two Header-checksum items counts",
       {0xAA, 0x55, 0x0A, 0, 2, 1, 2, 0x0A, 0, 2, 0x17, 0x01, 0, 0, 0},
       HeaderStep::Whole,
       0xFF + 0x0A + 2 + 0x0A + 2,
       0x0117,
       true},
      {"number 0 with a length is an ordinary item",
       {0xAA, 0x55, 0, 0, 2, 7, 8, 0x00, 0x01, 0, 0, 0, 0},
       HeaderStep::Whole,
       0xFF + 2 + 7 + 8 + 1,
       0,
       false},
      {"a zero byte inside a value is summed",
       {0xAA, 0x55, 0x22, 0, 3, 'A', 0, 'B', 0, 0, 0},
       HeaderStep::Whole,
       0xFF + 0x22 + 3 + 'A' + 'B',
       0,
       false},
      {"the sum wraps at 16 bits", header({item(0x22, large), item(0x23, large)}),
       HeaderStep::Whole, (0xFF + 0x22 + 0x23 + 2 * 255 + 2 * 255 * 0xFF + 0x0A + 2) % 65536,
       (0xFF + 0x22 + 0x23 + 2 * 255 + 2 * 255 * 0xFF + 0x0A + 2) % 65536, true},
      // Of an item cut short, its opening counts once read whole; its value never does.
      {"cut short in an opening",
       {0xAA, 0x55, 0x22, 0, 1, 'A', 0x07},
       HeaderStep::CutShort,
       0xFF + 0x22 + 1 + 'A',
       0,
       false},
      {"cut short in a value",
       {0xAA, 0x55, 0x22, 0, 5, 'A', 'B'},
       HeaderStep::CutShort,
       0xFF + 0x22 + 5,
       0,
       false},
  };
  for (const Case& one : cases) {
    HeaderWalk result = walk(one.bytes);
    EXPECT_EQ(result.end, one.end) << one.what;
    EXPECT_EQ(result.reading.headerSum, one.headerSum) << one.what;
    EXPECT_EQ(result.reading.expectedHeaderSum, one.expectedHeaderSum) << one.what;
    EXPECT_EQ(result.reading.passes(), one.passes) << one.what;
  }
}

TEST(HeaderWalker, ItemsCarryTheirNumberIntegerAndText) {
  HeaderWalk result = walk(concat({{0xAA, 0x55},
                                   item(0, {7, 8}),
                                   item(0x0100, {}),
                                   item(0x22, {'A', 0, 'B'}),
                                   item(1, {1, 2, 3, 4}),
                                   item(1, {9, 9, 9, 9, 9}),
                                   terminator()}));
  struct Expected {
    std::uint16_t number;
    std::uint32_t integer;
    std::string text;
  };
  const Expected expected[] = {
      {0, 0x0807, "\x07\x08"},
      {0x0100, 0, ""},       // an empty value
      {0x22, 0x420041, "A"}, // text stops at the first zero byte
      {1, 0x04030201, "\x01\x02\x03\x04"},
      {1, 0, "\x09\x09\x09\x09\x09"}, // no integer for a value of more than four bytes
  };
  ASSERT_EQ(result.items.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(result.items[i].number, expected[i].number) << i;
    EXPECT_EQ(result.items[i].integer, expected[i].integer) << i;
    EXPECT_EQ(result.items[i].text, expected[i].text) << i;
  }
}

// Items are taken straight from the reader's buffer when it holds them whole and byte by byte
// where they run past it: a header longer than any buffer, of items of every length, reads the
// same either way.
TEST(HeaderWalker, ItemsAcrossBufferRefillsReadAsAnyOther) {
  std::vector<Bytes> items;
  std::uint32_t expectedSum = 0xFF;
  for (int i = 0; i < 6000; ++i) {
    Bytes value(i % 256, static_cast<unsigned char>(i * 7));
    std::uint16_t number = 0x0100 + (i % 512);
    items.push_back(item(number, value));
    expectedSum += (number & 0xFF) + (number >> 8) + value.size() + sum16(value);
  }
  HeaderWalk result = walk(header(items));
  ASSERT_EQ(result.items.size(), items.size() + 1); // and the Header-checksum item
  for (std::size_t i = 0; i < items.size(); ++i) {
    const WalkedItem& read = result.items[i];
    ASSERT_EQ(read.number, 0x0100 + (i % 512)) << i;
    ASSERT_EQ(read.length, i % 256) << i;
    ASSERT_EQ(read.value, Bytes(i % 256, static_cast<unsigned char>(i * 7))) << i;
    ASSERT_EQ(read.integer, read.length <= 4 ? itemInteger(read.value) : 0u) << i;
  }
  EXPECT_EQ(result.end, HeaderStep::Whole);
  EXPECT_EQ(result.reading.headerSum, static_cast<std::uint16_t>(expectedSum + 0x0A + 2));
  EXPECT_TRUE(result.reading.passes());
}

TEST(HeaderWalker, EachWayAHeaderEndsHasItsOwnStep) {
  const Bytes whole = header({textItem(0x22, "T")});
  struct Case {
    std::string what;
    Bytes bytes;
    std::optional<std::size_t> failAfter;
    HeaderStep end;
    std::size_t items;
  };
  const Case cases[] = {
      {"a whole header", whole, {}, HeaderStep::Whole, 2},
      {"an empty file", {}, {}, HeaderStep::EndOfFile, 0},
      {"a lone 0xAA", {0xAA}, {}, HeaderStep::EndOfFile, 0},
      {"a stray byte", {0x41, 0xAA}, {}, HeaderStep::NoSignature, 0},
      {"0xAA and a stray byte", {0xAA, 0x41}, {}, HeaderStep::NoSignature, 0},
      {"the end of the file in an item",
       Bytes(whole.begin(), whole.end() - 4),
       {},
       HeaderStep::CutShort,
       1},
      {"a read error at the signature", whole, 0, HeaderStep::ReadError, 0},
      {"a read error after a first 0xAA", whole, 1, HeaderStep::ReadError, 0},
      {"a read error in an item's opening", whole, 7, HeaderStep::ReadError, 1},
      {"a read error in a value", whole, 5, HeaderStep::ReadError, 0},
      {"a read error in the terminator", whole, whole.size() - 1, HeaderStep::ReadError, 2},
  };
  for (const Case& one : cases) {
    HeaderWalk result = walk(one.bytes, one.failAfter);
    EXPECT_EQ(result.end, one.end) << one.what;
    EXPECT_EQ(result.items.size(), one.items) << one.what;
  }
}

TEST(HeaderWalker, WalksTheHeadersOfADirectoryFileOneAfterAnother) {
  const Bytes first = header({intItem(9, 0x1234, 2), intItem(1, 1, 4)});
  const Bytes second = header({intItem(1, 2, 4)}, Checksum::Wrong);
  const Bytes directory = concat({first, second});
  MemoryInput input(directory);
  HeaderWalker walker(input.reader());
  std::vector<HeaderStep> steps;
  std::vector<bool> passes;
  std::vector<ExpectedBodySum> bodySums;
  for (HeaderStep step = walker.next(); step != HeaderStep::EndOfFile; step = walker.next()) {
    steps.push_back(step);
    if (step != HeaderStep::Item) {
      passes.push_back(walker.reading().passes());
      bodySums.push_back(walker.reading().expectedBodySum);
    }
  }
  using enum HeaderStep;
  EXPECT_EQ(steps, (std::vector<HeaderStep>{Item, Item, Item, Whole, Item, Item, Whole}));
  // Each header starts its checksums afresh; only the first has a Body-checksum item.
  EXPECT_EQ(passes, (std::vector<bool>{true, false}));
  ASSERT_EQ(bodySums.size(), 2u);
  EXPECT_TRUE(bodySums[0].matches(0x1234));
  EXPECT_FALSE(bodySums[1].seen);
}

TEST(ItemInteger, ReadsLowByteFirst) {
  const unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(itemInteger({bytes, 0}), 0u);
  EXPECT_EQ(itemInteger({bytes, 1}), 0x78u);
  EXPECT_EQ(itemInteger({bytes, 2}), 0x5678u);
  EXPECT_EQ(itemInteger({bytes, 4}), 0x12345678u);
}

// What a walk of a directory file leaves after each header: how it ended, the File-number it
// took, its checksums and where the reader stands.
struct HeaderOutcome {
  HeaderStep end = HeaderStep::Item;
  std::uint32_t fileNumber = 0;
  std::uint16_t headerSum = 0;
  std::uint16_t expectedHeaderSum = 0;
  bool sawHeaderChecksum = false;
  std::uint16_t expectedBodySum = 0;
  bool sawBodySum = false;
  std::size_t position = 0;
  bool operator==(const HeaderOutcome&) const = default;
};

void PrintTo(const HeaderOutcome& outcome, std::ostream* out) {
  *out << "step " << static_cast<int>(outcome.end) << ", number " << outcome.fileNumber << ", sum "
       << outcome.headerSum << " of " << outcome.expectedHeaderSum << " "
       << outcome.sawHeaderChecksum << ", body " << outcome.expectedBodySum << " "
       << outcome.sawBodySum << ", at " << outcome.position;
}

// The headers of bytes in memory, to the first step that ends a directory file, taken in whole
// steps or item by item.
std::vector<HeaderOutcome> outcomes(Bytes bytes, bool whole) {
  ByteReader input{std::span<unsigned char>(bytes)};
  HeaderWalker walker(input);
  std::vector<HeaderOutcome> all;
  for (;;) {
    HeaderOutcome outcome;
    if (whole) {
      outcome.end = walker.wholeHeader(ID_FILE_NUMBER, outcome.fileNumber);
    } else {
      for (outcome.end = walker.next(); outcome.end == HeaderStep::Item;
           outcome.end = walker.next()) {
        if (walker.item().number == ID_FILE_NUMBER) {
          outcome.fileNumber = walker.item().integer;
        }
      }
    }
    const HeaderReading& reading = walker.reading();
    outcome.headerSum = reading.headerSum;
    outcome.expectedHeaderSum = reading.expectedHeaderSum;
    outcome.sawHeaderChecksum = reading.sawHeaderChecksum;
    outcome.expectedBodySum = reading.expectedBodySum.value;
    outcome.sawBodySum = reading.expectedBodySum.seen;
    outcome.position = input.position();
    all.push_back(outcome);
    if (outcome.end != HeaderStep::Whole) {
      return all;
    }
  }
}

void expectSameOutcomes(const Bytes& bytes, const std::string& what) {
  EXPECT_EQ(outcomes(bytes, true), outcomes(bytes, false)) << what;
}

// Directory files of random headers (several File-number, Header-checksum and Body-checksum
// items among them, values up to 255 bytes), then damaged at random bytes and cut at random
// places: a header taken in one step ends as the item-by-item walk ends it.
TEST(HeaderWalker, AWholeHeaderStepEndsEachHeaderAsTheItemWalkDoes) {
  std::mt19937 random(1403);
  const std::uint16_t numbers[] = {0,    ID_FILE_NUMBER, ID_BODY_CHECKSUM, ID_HEADER_CHECKSUM,
                                   0x12, 0xFFFF};
  for (int round = 0; round < 300; ++round) {
    Bytes file;
    for (int count = static_cast<int>(random() % 6); count > 0; --count) {
      std::vector<Bytes> items;
      for (int left = static_cast<int>(random() % 8); left > 0; --left) {
        std::uint16_t number = numbers[random() % std::size(numbers)];
        Bytes value(random() % 4 == 0 ? random() % 256 : random() % 6);
        for (unsigned char& byte : value) {
          byte = static_cast<unsigned char>(random());
        }
        items.push_back(item(number, value));
      }
      auto checksum = static_cast<Checksum>(random() % 3);
      Bytes one = header(items, checksum);
      file.insert(file.end(), one.begin(), one.end());
    }
    expectSameOutcomes(file, "round " + std::to_string(round));
    Bytes damaged = file;
    for (int flips = 0; flips < 3 && !damaged.empty(); ++flips) {
      damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
    }
    expectSameOutcomes(damaged, "damaged, round " + std::to_string(round));
    Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(
                                               file.empty() ? 0 : random() % file.size()));
    expectSameOutcomes(cut, "cut, round " + std::to_string(round));
  }
}

// The smallest numbered header, 17 bytes, before another: cut after every byte, and every byte
// in turn replaced by values that change its meaning.
TEST(HeaderWalker, AWholeHeaderStepMeetsEveryEdgeOfTheSmallestHeader) {
  Bytes smallest = header({intItem(ID_FILE_NUMBER, 0x01020304, 4)});
  ASSERT_EQ(smallest.size(), 17u);
  Bytes file = concat({smallest, smallest});
  for (std::size_t size = 0; size <= file.size(); ++size) {
    expectSameOutcomes(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)),
                       "cut at " + std::to_string(size));
  }
  for (std::size_t at = 0; at < smallest.size(); ++at) {
    for (unsigned value : {0x00u, 0x01u, 0x04u, 0x0Au, 0x55u, 0xAAu, 0xFFu}) {
      Bytes changed = file;
      changed[at] = static_cast<unsigned char>(value);
      expectSameOutcomes(changed, "byte " + std::to_string(at) + " = " + std::to_string(value));
    }
  }
}

// Headers whose integers are shorter than four bytes, cut after every byte: a cut after a short
// value ends the step there, without a read past the file's last byte.
TEST(HeaderWalker, AWholeHeaderStepCutAfterAShortValueReadsNoFurther) {
  for (int width = 1; width <= 3; ++width) {
    Bytes file = header({intItem(ID_FILE_NUMBER, 0x030201, width),
                         intItem(ID_BODY_CHECKSUM, 0x0201, width < 3 ? width : 2)});
    for (std::size_t size = 0; size <= file.size(); ++size) {
      expectSameOutcomes(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)),
                         "width " + std::to_string(width) + ", cut at " + std::to_string(size));
    }
  }
}

} // namespace
