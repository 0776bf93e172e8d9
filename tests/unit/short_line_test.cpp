#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>

#include "listing/text_listing.h"
#include "support/line_text.h"
#include "support/listing_in_memory.h"
#include "support/memory_stream.h"
#include "support/run_vek.h"
#include "text/short_line.h"
#include "text/time_text.h"

namespace {

// The line as the listing's printf formats give it, to hold the hand-built line against.
std::string formattedLine(const ShortLine& line) {
  char text[1024];
  std::string to(line.toText.view());
  std::string from(line.fromText.view());
  int length = std::snprintf(text, sizeof text, "%08lx %02x%7lu %-12.12s%-10.10s",
                             static_cast<unsigned long>(line.fileNumber),
                             static_cast<unsigned>(line.fileType),
                             static_cast<unsigned long>(line.fileLength), to.c_str(), from.c_str());
  if (line.fileTime == 0) {
    length += std::snprintf(text + length, sizeof text - length, "%s", "???\?/????");
  } else {
    std::tm broken = timeOn(line.fileTime, Clock::Local).value();
    length += std::snprintf(
        text + length, sizeof text - length, "%02u%02u/%02u%02u",
        static_cast<unsigned>(broken.tm_mon + 1), static_cast<unsigned>(broken.tm_mday),
        static_cast<unsigned>(broken.tm_hour), static_cast<unsigned>(broken.tm_min));
  }
  std::snprintf(text + length, sizeof text - length, " %s\n",
                std::string(line.titleText.view()).c_str());
  return text;
}

std::string printed(const ShortLine& line) {
  char text[LONGEST_SHORT_LINE];
  ListingClock clock;
  return {text, writeShortLine(text, line, false, clock)};
}

TEST(ShortLine, PrintedLineMatchesTheListingFormats) {
  const std::string title255(255, 't');
  const ShortLine cases[] = {
      {},
      {0xFFFFFFFF, 0xFF, 0xFFFFFFFF, 0xFFFFFFFF, lineText("ABCDEFGHIJKLM"), lineText("FROMFROMFRX"),
       lineText(title255)},
      {0x0000ABCD, 0x0A, 1234567, 0x28000000, lineText("ABCDEFGHIJKL"), lineText("G4KLX"),
       lineText("A title")},
      {1, 2, 12345678, 0x90000000, lineText("A"), lineText("FROMFROMFR"), lineText("")},
      {0x10, 0, 9, 1, lineText(""), lineText("\xE9t\xE9"), lineText("x\ty")},
  };
  for (const ShortLine& line : cases) {
    EXPECT_EQ(printed(line), formattedLine(line));
  }
}

// Texts read from a header are copied many bytes at a time where the header's bytes go on that
// far: the line is still what the formats give, whatever the text holds (a zero byte, more than
// its column) and whatever follows it (a long title, or only the header's last bytes).
TEST(ShortLine, TextsReadFromAHeaderPrintAsTheFormatsGiveThem) {
  using namespace std::string_literals;
  const std::string texts[] = {
      "",        "A",    "ALL",           "ABCDEFGHIJ", "ABCDEFGHIJKL", "ABCDEFGHIJKLMNOPQRS",
      "AB\0CD"s, "\0X"s, "G4KLX\0\0\0\0"s};
  for (const std::string& to : texts) {
    for (const std::string& from : texts) {
      for (bool titleAfter : {true, false}) {
        std::vector<Bytes> items = {textItem(34, "T"), textItem(20, to), textItem(16, from)};
        if (titleAfter) {
          items.push_back(textItem(38, std::string(40, 'u')));
        }
        Bytes bytes = header(items);
        pfh::Reader reader(bytes);
        LineItems lineItems;
        pfh::Step step = reader.next(lineItems);
        ASSERT_EQ(step.kind(), pfh::StepKind::Header);
        ShortLine line = lineItems.lineOf(step.header());
        EXPECT_EQ(printed(line), formattedLine(line))
            << testing::PrintToString(to) << " " << testing::PrintToString(from);
      }
    }
  }
}

// Whole: the file comes in one read; ItemByItem: a byte a time, so that the reader gathers each
// header over many reads.
enum class Reading { Whole, ItemByItem };
constexpr Reading BOTH_READINGS[] = {Reading::Whole, Reading::ItemByItem};

std::size_t blockSizeFor(Reading reading) {
  return reading == Reading::Whole ? SIZE_MAX : 1;
}

// One header's items read into a line, with the checksum state they leave; the line's texts
// may lie in the reader's buffer, so the reader is kept with it.
struct ReadLine {
  ReadLine(const Bytes& headerBytes, Reading reading)
      : bytes(headerBytes), input(bytes, std::nullopt, blockSizeFor(reading)) {
    pfh::Step step = input.reader().next(lineItems);
    EXPECT_EQ(step.kind(), pfh::StepKind::Header);
    line = lineItems.lineOf(step.header());
    passes = step.header().passes();
  }

  Bytes bytes;
  MemoryInput input;
  LineItems lineItems;
  ShortLine line;
  bool passes = false;
};

TEST(ShortLine, LaterItemsReplaceEarlierOnesButFillersOnlyFillEmptyFields) {
  struct Case {
    std::vector<Bytes> items;
    std::string title;
    std::string from;
  };
  const Case cases[] = {
      {{textItem(2, "A"), textItem(34, "B")}, "B", ""},
      {{textItem(34, "B"), textItem(2, "A")}, "A", ""},
      {{textItem(2, "A"), textItem(34, "")}, "", ""},
      {{textItem(2, "A"), textItem(34, ""), textItem(38, "U")}, "U", ""},
      {{textItem(2, "A"), textItem(38, "U")}, "A", ""},
      {{textItem(38, "U"), textItem(2, "A")}, "A", ""},
      {{textItem(38, "U"), textItem(38, "V")}, "U", ""},
      {{textItem(16, ""), textItem(17, "X")}, "", "X"},
      {{textItem(16, "S"), textItem(17, "X")}, "", "S"},
      {{textItem(17, "X"), textItem(16, "S")}, "", "S"},
      {{textItem(17, "X"), textItem(17, "Y")}, "", "X"},
      {{textItem(16, "S"), textItem(16, "T")}, "", "T"},
      {{item(34, {'T', 0, 'Z'})}, "T", ""},
      // a value that begins with a zero byte is an empty text, which a filler replaces
      {{item(2, {0, 'N'}), textItem(38, "U"), item(16, {0}), textItem(17, "X")}, "U", "X"},
  };
  for (Reading reading : BOTH_READINGS) {
    for (const Case& one : cases) {
      ReadLine read(header(one.items), reading);
      EXPECT_EQ(read.line.titleText.view(), one.title);
      EXPECT_EQ(read.line.fromText.view(), one.from);
      EXPECT_TRUE(read.passes);
    }
  }
}

TEST(ShortLine, TheLaterTimeWinsAndTheLatestUploadTimeIsKept) {
  struct Case {
    std::vector<Bytes> items;
    std::uint32_t fileTime;
    std::uint32_t latestUpload;
  };
  const Case cases[] = {
      {{intItem(5, 0x30000000, 4), intItem(18, 0, 4)}, 0, 0},
      {{intItem(18, 0x28000000, 4), intItem(5, 0x30000000, 4)}, 0x30000000, 0x28000000},
      // Past 2038 is still later: times are unsigned.
      {{intItem(18, 0x90000000, 4), intItem(18, 0x28000000, 4)}, 0x28000000, 0x90000000},
      {{intItem(18, 0x28000000, 4), intItem(18, 0x27000000, 4)}, 0x27000000, 0x28000000},
  };
  for (Reading reading : BOTH_READINGS) {
    for (const Case& one : cases) {
      ReadLine read(header(one.items), reading);
      EXPECT_EQ(read.line.fileTime, one.fileTime);
      EXPECT_EQ(read.line.latestUpload, one.latestUpload);
    }
  }
}

TEST(ShortLine, NumbersComeFromTheItemIntegers) {
  for (Reading reading : BOTH_READINGS) {
    ReadLine read(header({intItem(8, 0x0102, 2), intItem(4, 77, 3), item(1, {1, 2, 3, 4, 5}),
                          textItem(20, "ALL"), item(5, {}), intItem(18, 0x0A0B0C, 3)}),
                  reading);
    EXPECT_EQ(read.line.fileType, 0x02);
    EXPECT_EQ(read.line.fileLength, 77u);
    EXPECT_EQ(read.line.fileNumber, 0u); // a value longer than four bytes has no integer
    EXPECT_EQ(read.line.toText.view(), "ALL");
    EXPECT_EQ(read.line.fileTime, 0x0A0B0Cu);
  }
}

// What a listing run left: its outputs, and the hightime once the run ended.
struct Listed {
  pfh::StepKind result;
  std::string out;
  std::string err;
  std::uint32_t hightime;
};

Listed listOne(const Bytes& bytes, std::uint32_t hightime = 0) {
  MemoryInput input(bytes);
  MemoryOutput out;
  MemoryOutput err;
  TextListing printer({out.stream(), err.stream()}, false);
  Listing listing(printer);
  listing.hightime = hightime;
  pfh::StepKind result = listHeader(input.reader(), "dir", listing);
  printer.flush();
  return {result, out.text(), err.text(), listing.hightime};
}

TEST(ListHeader, TheHightimeOnlyRises) {
  Bytes uploaded = header({intItem(18, 0x28000000, 4)});
  EXPECT_EQ(listOne(uploaded, 0x29000000).hightime, 0x29000000u);
  EXPECT_EQ(listOne(uploaded, 0x27000000).hightime, 0x28000000u);
}

TEST(ListHeader, FailingChecksumGivesAWarningInsteadOfTheLineAndLeavesTheHightime) {
  const std::vector<Bytes> items = {intItem(18, 0x28000000, 4)};
  // Without a Header-checksum item every byte counts; with one, its three opening bytes too.
  std::uint16_t sumWithoutChecksum = sum16(header(items, Checksum::Missing));
  const std::pair<Checksum, std::uint16_t> cases[] = {
      {Checksum::Wrong, static_cast<std::uint16_t>(sumWithoutChecksum + 10 + 2)},
      {Checksum::Missing, sumWithoutChecksum},
  };
  for (auto [checksum, headerSum] : cases) {
    char warning[80];
    std::snprintf(warning, sizeof warning, "Warning: dir: header checksum error (%04x)\n",
                  headerSum);
    Listed listed = listOne(header(items, checksum));
    EXPECT_EQ(listed.result, pfh::StepKind::Header);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, warning);
    EXPECT_EQ(listed.hightime, 0u);
  }
}

TEST(ListHeader, NoSignaturePrintsNothing) {
  const std::pair<Bytes, pfh::StepKind> cases[] = {
      {{}, pfh::StepKind::EndOfFile},
      {{0xAA}, pfh::StepKind::EndOfFile},
      {{0x41}, pfh::StepKind::StrayBytes},
      {{0xAA, 0x41}, pfh::StepKind::StrayBytes},
  };
  for (const auto& [bytes, step] : cases) {
    Listed listed = listOne(bytes);
    EXPECT_EQ(listed.result, step);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "");
  }
}

// All that a run left, to compare runs in one test.
std::string describedLine(const InMemoryRun& run) {
  return "status " + std::to_string(run.status) + ", out " + testing::PrintToString(run.out) +
         ", err " + testing::PrintToString(run.err);
}

// Directory files of random headers (the listing's items among others, texts with zero bytes,
// values up to 255 bytes, right, wrong and missing checksums), then damaged at random bytes,
// cut at random places and failing at random places: a listing that reads the headers whole
// lists them as one that walks every header item by item, and as one whose headers are split
// between the reader's refills at random.
TEST(ListDirectory, HeadersReadWholeListAsHeadersWalkedItemByItem) {
  std::mt19937 random(1414);
  const std::uint16_t numbers[] = {0, 1, 2, 4, 5, 8, 9, 10, 16, 17, 18, 20, 34, 38, 0x12, 0xFFFF};
  auto randomFile = [&] {
    Bytes file;
    for (int count = static_cast<int>(random() % 8); count > 0; --count) {
      std::vector<Bytes> items;
      for (int left = static_cast<int>(random() % 12); left > 0; --left) {
        Bytes value(random() % 5 == 0 ? random() % 256 : random() % 9);
        for (unsigned char& byte : value) {
          byte = random() % 4 == 0 ? 0 : static_cast<unsigned char>(random());
        }
        items.push_back(item(numbers[random() % std::size(numbers)], value));
      }
      Bytes one = header(items, random() % 4 == 0 ? Checksum::Wrong : Checksum::Correct);
      file.insert(file.end(), one.begin(), one.end());
    }
    return file;
  };
  for (int round = 0; round < 400; ++round) {
    Bytes file = randomFile();
    Bytes damaged = file;
    for (int flips = 0; flips < 3 && !damaged.empty(); ++flips) {
      damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
    }
    std::size_t cutAt = file.empty() ? 0 : random() % file.size();
    Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cutAt));
    std::optional<std::size_t> failAfter;
    if (random() % 2 == 0) {
      failAfter = file.empty() ? 0 : random() % file.size();
    }
    for (const Bytes* bytes : {&file, &damaged, &cut}) {
      std::string what = "round " + std::to_string(round) + ", " +
                         (bytes == &file      ? "as made"
                          : bytes == &damaged ? "damaged"
                                              : "cut");
      for (std::optional<std::size_t> failure : {std::optional<std::size_t>{}, failAfter}) {
        std::string whole = describedLine(listDirectoryInMemory(*bytes, failure));
        EXPECT_EQ(whole, describedLine(listDirectoryInMemory(*bytes, failure, 1))) << what;
        EXPECT_EQ(whole, describedLine(listDirectoryInMemory(*bytes, failure, 1 + random() % 300)))
            << what;
      }
    }
  }
}

} // namespace
