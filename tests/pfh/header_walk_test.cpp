#include <gtest/gtest.h>

#include <random>

#include "pfh/catalogue.h"
#include "pfh/header.h"
#include "pfh/reader.h"
#include "support/header_builder.h"
#include "support/memory_source.h"

namespace {

// An item as read, its value copied out: the item's own view ends with the reader's next step.
struct WalkedItem {
  std::uint16_t number = 0;
  std::uint8_t length = 0;
  std::uint32_t integer = 0;
  Bytes value;
  std::string text;
};

struct HeaderWalk {
  pfh::StepKind end = pfh::StepKind::EndOfFile;
  std::vector<WalkedItem> items;
  std::uint16_t headerSum = 0;
  std::uint16_t expectedHeaderSum = 0;
  bool passes = false;
};

std::vector<WalkedItem> itemsOf(const pfh::HeaderView& header) {
  std::vector<WalkedItem> items;
  for (pfh::Item item : header) {
    items.push_back({item.number, item.length(), item.integer(),
                     Bytes(item.value.begin(), item.value.end()), std::string(item.text())});
  }
  return items;
}

// The first header of bytes, read with a reader; with failAfter the reads fail after that many
// bytes.
HeaderWalk walk(const Bytes& bytes, std::optional<std::size_t> failAfter = {}) {
  MemorySource source(bytes, failAfter);
  pfh::Reader reader(source);
  pfh::Step step = reader.next();
  return {step.kind(), itemsOf(step.header()), step.header().computedSum(),
          step.header().expectedSum().value_or(0), step.header().passes()};
}

// Value bytes of 0 to 4 bytes, low byte first, as one unsigned number: the plain form.
std::uint32_t plainInteger(const Bytes& value) {
  std::uint32_t integer = 0;
  for (std::size_t i = value.size(); i > 0; --i) {
    integer = (integer << 8) | value[i - 1];
  }
  return integer;
}

TEST(HeaderWalk, TheHeaderSumTakesEveryByteButTheHeaderChecksumValue) {
  const Bytes large(255, 0xFF); // two of these alone add up to more than 65535
  using enum pfh::StepKind;
  struct Case {
    std::string what;
    Bytes bytes;
    pfh::StepKind end;
    std::uint16_t headerSum;
    std::uint16_t expectedHeaderSum;
    bool passes;
  };
  const Case cases[] = {
      // Without a Header-checksum item a header never passes.
      {"the shortest header", {0xAA, 0x55, 0, 0, 0}, Header, 0x00FF, 0, false},
      {"a Header-checksum item alone",
       {0xAA, 0x55, 0x0A, 0, 2, 0x0B, 0x01, 0, 0, 0},
       Header,
       0x010B,
       0x010B,
       true},
      {"a Body-checksum value is summed",
       {0xAA, 0x55, 0x09, 0, 2, 0x34, 0x12, 0x0A, 0, 2, 0x5C, 0x01, 0, 0, 0},
       Header,
       0x015C,
       0x015C,
       true},
      {"a Header-checksum item of one byte",
       {0xAA, 0x55, 0x0A, 0, 1, 0x2A, 0, 0, 0},
       Header,
       0xFF + 0x0A + 1,
       0x2A,
       false},
      {"the later of two Header-checksum items counts",
       {0xAA, 0x55, 0x0A, 0, 2, 1, 2, 0x0A, 0, 2, 0x17, 0x01, 0, 0, 0},
       Header,
       0xFF + 0x0A + 2 + 0x0A + 2,
       0x0117,
       true},
      {"number 0 with a length is an ordinary item",
       {0xAA, 0x55, 0, 0, 2, 7, 8, 0x00, 0x01, 0, 0, 0, 0},
       Header,
       0xFF + 2 + 7 + 8 + 1,
       0,
       false},
      {"a zero byte inside a value is summed",
       {0xAA, 0x55, 0x22, 0, 3, 'A', 0, 'B', 0, 0, 0},
       Header,
       0xFF + 0x22 + 3 + 'A' + 'B',
       0,
       false},
      {"the sum wraps at 16 bits", header({item(0x22, large), item(0x23, large)}), Header,
       (0xFF + 0x22 + 0x23 + 2 * 255 + 2 * 255 * 0xFF + 0x0A + 2) % 65536,
       (0xFF + 0x22 + 0x23 + 2 * 255 + 2 * 255 * 0xFF + 0x0A + 2) % 65536, true},
      // Of an item cut short, its opening counts once read whole; its value never does.
      {"cut short in an opening",
       {0xAA, 0x55, 0x22, 0, 1, 'A', 0x07},
       CutShort,
       0xFF + 0x22 + 1 + 'A',
       0,
       false},
      {"cut short in a value",
       {0xAA, 0x55, 0x22, 0, 5, 'A', 'B'},
       CutShort,
       0xFF + 0x22 + 5,
       0,
       false},
  };
  for (const Case& one : cases) {
    HeaderWalk result = walk(one.bytes);
    EXPECT_EQ(result.end, one.end) << one.what;
    EXPECT_EQ(result.headerSum, one.headerSum) << one.what;
    EXPECT_EQ(result.expectedHeaderSum, one.expectedHeaderSum) << one.what;
    EXPECT_EQ(result.passes, one.passes) << one.what;
  }
}

TEST(HeaderWalk, ItemsCarryTheirNumberIntegerAndText) {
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

// A header longer than the reader's buffer, of items of every length, is gathered whole in a
// larger buffer and read as any other.
TEST(HeaderWalk, AHeaderLongerThanTheBufferReadsAsAnyOther) {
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
    ASSERT_EQ(read.integer, read.length <= 4 ? plainInteger(read.value) : 0u) << i;
  }
  EXPECT_EQ(result.end, pfh::StepKind::Header);
  EXPECT_EQ(result.headerSum, static_cast<std::uint16_t>(expectedSum + 0x0A + 2));
  EXPECT_TRUE(result.passes);
}

TEST(HeaderWalk, EachWayAHeaderEndsHasItsOwnStep) {
  const Bytes whole = header({textItem(0x22, "T")});
  using enum pfh::StepKind;
  struct Case {
    std::string what;
    Bytes bytes;
    std::optional<std::size_t> failAfter;
    pfh::StepKind end;
    std::size_t items;
  };
  const Case cases[] = {
      {"a whole header", whole, {}, Header, 2},
      {"an empty file", {}, {}, EndOfFile, 0},
      {"a lone 0xAA", {0xAA}, {}, EndOfFile, 0},
      {"a stray byte", {0x41, 0xAA}, {}, StrayBytes, 0},
      {"0xAA and a stray byte", {0xAA, 0x41}, {}, StrayBytes, 0},
      {"the end of the file in an item", Bytes(whole.begin(), whole.end() - 4), {}, CutShort, 1},
      {"a read error at the signature", whole, 0, ReadError, 0},
      {"a read error after a first 0xAA", whole, 1, ReadError, 0},
      {"a read error in an item's opening", whole, 7, ReadError, 1},
      {"a read error in a value", whole, 5, ReadError, 0},
      {"a read error in the terminator", whole, whole.size() - 1, ReadError, 2},
  };
  for (const Case& one : cases) {
    HeaderWalk result = walk(one.bytes, one.failAfter);
    EXPECT_EQ(result.end, one.end) << one.what;
    EXPECT_EQ(result.items.size(), one.items) << one.what;
  }
  // The errno of the failed read comes with the step, and with every step after it.
  MemorySource failing(whole, 3, ENOSPC);
  pfh::Reader reader(failing);
  EXPECT_EQ(reader.next().error(), ENOSPC);
  EXPECT_EQ(reader.next().error(), ENOSPC);
  EXPECT_EQ(reader.nextBlock().kind, pfh::BlockKind::ReadError);
}

TEST(HeaderWalk, ReadsTheHeadersOfADirectoryFileOneAfterAnother) {
  const Bytes first = header({intItem(9, 0x1234, 2), intItem(1, 1, 4)});
  const Bytes second = header({intItem(1, 2, 4)}, Checksum::Wrong);
  const Bytes directory = concat({first, second});
  MemorySource source(directory);
  pfh::Reader reader(source);
  std::vector<pfh::StepKind> steps;
  std::vector<std::size_t> items;
  std::vector<bool> passes;
  std::vector<std::optional<std::uint16_t>> bodySums;
  for (pfh::Step step = reader.next(); step.kind() != pfh::StepKind::EndOfFile;
       step = reader.next()) {
    steps.push_back(step.kind());
    items.push_back(itemsOf(step.header()).size());
    passes.push_back(step.header().passes());
    bodySums.push_back(step.header().bodyChecksum());
  }
  using enum pfh::StepKind;
  EXPECT_EQ(steps, (std::vector<pfh::StepKind>{Header, Header}));
  EXPECT_EQ(items, (std::vector<std::size_t>{3, 2}));
  // Each header starts its checksums afresh; only the first has a Body-checksum item.
  EXPECT_EQ(passes, (std::vector<bool>{true, false}));
  ASSERT_EQ(bodySums.size(), 2u);
  EXPECT_EQ(bodySums[0], 0x1234);
  EXPECT_FALSE(bodySums[1].has_value());
}

TEST(ItemInteger, ReadsLowByteFirst) {
  const unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12};
  auto integerOf = [&](std::size_t length) { return pfh::Item{1, {bytes, length}}.integer(); };
  EXPECT_EQ(integerOf(0), 0u);
  EXPECT_EQ(integerOf(1), 0x78u);
  EXPECT_EQ(integerOf(2), 0x5678u);
  EXPECT_EQ(integerOf(4), 0x12345678u);
}

// What a walk of a directory file leaves after each header: how it ended, the File-number it
// took, its checksums and where the next header would start.
struct HeaderOutcome {
  pfh::StepKind end = pfh::StepKind::EndOfFile;
  std::optional<std::uint32_t> fileNumber;
  std::uint16_t headerSum = 0;
  std::optional<std::uint16_t> expectedHeaderSum;
  std::optional<std::uint16_t> expectedBodySum;
  std::vector<std::uint16_t> numbers; // of the items
  std::uint64_t position = 0;
  bool operator==(const HeaderOutcome&) const = default;
};

void PrintTo(const HeaderOutcome& outcome, std::ostream* out) {
  *out << "step " << static_cast<int>(outcome.end) << ", number " << outcome.fileNumber.value_or(0)
       << ", sum " << outcome.headerSum << " of " << outcome.expectedHeaderSum.value_or(0)
       << ", body " << outcome.expectedBodySum.value_or(0) << ", " << outcome.numbers.size()
       << " items, at " << outcome.position;
}

HeaderOutcome outcomeOf(const pfh::Step& step, std::uint64_t position) {
  std::vector<std::uint16_t> numbers;
  for (pfh::Item item : step.header()) {
    numbers.push_back(item.number);
  }
  return {step.kind(),
          step.header().fileNumber(),
          step.header().computedSum(),
          step.header().expectedSum(),
          step.header().bodyChecksum(),
          numbers,
          position};
}

bool endsDirectory(pfh::StepKind kind) {
  return kind != pfh::StepKind::Header;
}

// The headers of bytes parsed in place one after another, to the first step that ends a
// directory file.
std::vector<HeaderOutcome> parsedOutcomes(const Bytes& bytes) {
  std::vector<HeaderOutcome> all;
  std::span<const unsigned char> rest(bytes);
  for (;;) {
    pfh::Step step = pfh::parseHeader(rest);
    std::uint64_t position = bytes.size() - rest.size();
    if (step.kind() == pfh::StepKind::Header) {
      position += step.header().length();
    } else if (step.kind() != pfh::StepKind::StrayBytes) {
      position = bytes.size();
    }
    all.push_back(outcomeOf(step, position));
    if (endsDirectory(step.kind())) {
      return all;
    }
    rest = rest.subspan(step.header().length());
  }
}

// The same headers read by a reader whose reads hand out at most blockSize bytes.
std::vector<HeaderOutcome> readOutcomes(const Bytes& bytes, std::size_t blockSize) {
  MemorySource source(bytes, std::nullopt, EIO, blockSize);
  pfh::Reader reader(source);
  std::vector<HeaderOutcome> all;
  for (;;) {
    pfh::Step step = reader.next();
    all.push_back(outcomeOf(step, reader.position()));
    if (endsDirectory(step.kind())) {
      return all;
    }
  }
}

void expectSameOutcomes(const Bytes& bytes, const std::string& what,
                        std::size_t largestBlock = 40) {
  std::vector<HeaderOutcome> parsed = parsedOutcomes(bytes);
  for (std::size_t blockSize = 1; blockSize <= largestBlock; ++blockSize) {
    ASSERT_EQ(readOutcomes(bytes, blockSize), parsed) << what << ", reads of " << blockSize;
  }
  ASSERT_EQ(readOutcomes(bytes, SIZE_MAX), parsed) << what << ", whole reads";
}

// Directory files of random headers (several File-number, Header-checksum and Body-checksum
// items among them, values up to 255 bytes), then damaged at random bytes and cut at random
// places: the reader, whatever the size of its reads, ends each header as the parse in place
// does.
TEST(HeaderWalk, TheReaderEndsEachHeaderAsTheParseInPlaceDoes) {
  std::mt19937 random(1403);
  const std::uint16_t numbers[] = {
      0, pfh::ID_FILE_NUMBER, pfh::ID_BODY_CHECKSUM, pfh::ID_HEADER_CHECKSUM, 0x12, 0xFFFF};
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
// in turn replaced by values that change its meaning, read in blocks of every size.
TEST(HeaderWalk, TheReaderMeetsEveryEdgeOfTheSmallestHeader) {
  Bytes smallest = header({intItem(pfh::ID_FILE_NUMBER, 0x01020304, 4)});
  ASSERT_EQ(smallest.size(), 17u);
  Bytes file = concat({smallest, smallest});
  for (std::size_t size = 0; size <= file.size(); ++size) {
    expectSameOutcomes(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)),
                       "cut at " + std::to_string(size), file.size());
  }
  for (std::size_t at = 0; at < smallest.size(); ++at) {
    for (unsigned value : {0x00u, 0x01u, 0x04u, 0x0Au, 0x55u, 0xAAu, 0xFFu}) {
      Bytes changed = file;
      changed[at] = static_cast<unsigned char>(value);
      expectSameOutcomes(changed, "byte " + std::to_string(at) + " = " + std::to_string(value),
                         file.size());
    }
  }
}

// Headers whose integers are shorter than four bytes, cut after every byte: a cut after a short
// value ends the step there, without a read past the last byte (the sanitizers watch the parse
// of each cut copy).
TEST(HeaderWalk, AHeaderCutAfterAShortValueReadsNoFurther) {
  for (int width = 1; width <= 3; ++width) {
    Bytes file = header({intItem(pfh::ID_FILE_NUMBER, 0x030201, width),
                         intItem(pfh::ID_BODY_CHECKSUM, 0x0201, width < 3 ? width : 2)});
    for (std::size_t size = 0; size <= file.size(); ++size) {
      expectSameOutcomes(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)),
                         "width " + std::to_string(width) + ", cut at " + std::to_string(size));
    }
  }
}

} // namespace

namespace {

// Keeps the items a reader's walk hands it, from the last start of a header on, as views: they
// must still show the header's values once the step is over.
class KeepingVisitor final : public pfh::ItemVisitor {
public:
  explicit KeepingVisitor(std::uint64_t wanted) : ItemVisitor(wanted) {}
  void headerStarts() override {
    kept.clear();
    ++starts;
  }
  void item(const pfh::Item& item) override { kept.push_back(item); }

  std::vector<WalkedItem> items() const {
    std::vector<WalkedItem> copies;
    for (const pfh::Item& item : kept) {
      copies.push_back({item.number, item.length(), item.integer(),
                        Bytes(item.value.begin(), item.value.end()), std::string(item.text())});
    }
    return copies;
  }

  std::vector<pfh::Item> kept;
  int starts = 0;
};

bool operator==(const WalkedItem& left, const WalkedItem& right) {
  return left.number == right.number && left.value == right.value;
}

} // namespace

// Directory files of random headers, some longer than the reader's buffer, read whole, a byte at a
// time, in random blocks, cut and failing: the visitor sees each header's wanted items in order,
// as its view lists them, as often as the header is walked, and the steps are the plain reader's.
TEST(HeaderWalk, AVisitorSeesTheItemsOfEachHeaderAsItsViewListsThem) {
  std::mt19937 random(2718);
  const std::uint64_t wantedMasks[] = {~std::uint64_t{0}, (std::uint64_t{1} << 34) | 1U << 4};
  for (int round = 0; round < 120; ++round) {
    Bytes file;
    for (int count = static_cast<int>(random() % 5); count > 0; --count) {
      std::vector<Bytes> items;
      int itemCount = random() % 10 == 0 ? 1200 : static_cast<int>(random() % 10);
      for (int left = itemCount; left > 0; --left) {
        Bytes value(random() % 4 == 0 ? 255 : random() % 6, static_cast<unsigned char>(random()));
        items.push_back(item(static_cast<std::uint16_t>(1 + random() % 70), value));
      }
      Bytes one = header(items, random() % 3 == 0 ? Checksum::Wrong : Checksum::Correct);
      file.insert(file.end(), one.begin(), one.end());
    }
    std::size_t cutAt = file.empty() ? 0 : random() % (file.size() + 1);
    Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cutAt));
    std::optional<std::size_t> failAfter;
    if (random() % 3 == 0) {
      failAfter = random() % (file.size() + 1);
    }
    std::uint64_t wanted = wantedMasks[random() % 2];
    for (std::size_t blockSize : {SIZE_MAX, std::size_t{1}, 1 + random() % 5000}) {
      MemorySource plainSource(cut, failAfter, EIO, blockSize);
      MemorySource visitedSource(cut, failAfter, EIO, blockSize);
      pfh::Reader plain(plainSource);
      pfh::Reader visited(visitedSource);
      KeepingVisitor visitor(wanted);
      for (;;) {
        pfh::Step expected = plain.next();
        pfh::Step step = visited.next(visitor);
        ASSERT_EQ(step.kind(), expected.kind()) << "round " << round;
        EXPECT_EQ(visited.position(), plain.position()) << "round " << round;
        if (step.kind() != pfh::StepKind::Header && step.kind() != pfh::StepKind::CutShort) {
          break;
        }
        EXPECT_EQ(step.header().computedSum(), expected.header().computedSum());
        std::vector<WalkedItem> wantedItems;
        for (const WalkedItem& listed : itemsOf(step.header())) {
          if (((wanted >> (listed.number & 63U)) & 1U) != 0) {
            wantedItems.push_back(listed);
          }
        }
        EXPECT_EQ(visitor.items(), wantedItems) << "round " << round << ", blocks of " << blockSize;
        EXPECT_GE(visitor.starts, 1);
        visitor.starts = 0;
      }
    }
  }
}
