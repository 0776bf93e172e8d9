#include <gtest/gtest.h>

#include <cstring>

#include "listing/list_header.h"
#include "listing/short_line.h"
#include "support/memory_stream.h"
#include "support/run_vek.h"
#include "text/time_text.h"

namespace {

LineText lineText(std::string_view text) {
  LineText field;
  std::memcpy(field.characters.data(), text.data(), text.size());
  field.length = static_cast<std::uint8_t>(text.size());
  return field;
}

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
    std::tm broken = localTimeOf(line.fileTime);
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
  MemoryOutput out;
  printShortLine(out.stream(), line, false);
  return out.text();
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

// The header's items read into a line, with the checksum state and the hightime they leave.
struct ReadLine {
  ShortLine line;
  HeaderReading reading;
  std::uint32_t hightime = 0;
};

ReadLine readLine(const Bytes& headerBytes, std::uint32_t hightime = 0) {
  MemoryInput input(headerBytes);
  HeaderWalker walker(input.reader());
  ReadLine read;
  read.hightime = hightime;
  EXPECT_EQ(readShortLine(walker, read.line, read.hightime), HeaderStep::Whole);
  read.reading = walker.reading();
  return read;
}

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
  };
  for (const Case& one : cases) {
    ReadLine read = readLine(header(one.items));
    EXPECT_EQ(read.line.titleText.view(), one.title);
    EXPECT_EQ(read.line.fromText.view(), one.from);
    EXPECT_TRUE(read.reading.passes());
  }
}

TEST(ShortLine, TheLaterTimeWinsAndEveryUploadTimeRaisesTheHightime) {
  struct Case {
    std::vector<Bytes> items;
    std::uint32_t hightimeBefore;
    std::uint32_t fileTime;
    std::uint32_t hightimeAfter;
  };
  const Case cases[] = {
      {{intItem(5, 0x30000000, 4), intItem(18, 0, 4)}, 0, 0, 0},
      {{intItem(18, 0x28000000, 4), intItem(5, 0x30000000, 4)}, 0, 0x30000000, 0x28000000},
      {{intItem(18, 0x28000000, 4)}, 0x29000000, 0x28000000, 0x29000000},
      // Past 2038 is still later: times are unsigned.
      {{intItem(18, 0x90000000, 4)}, 0x28000000, 0x90000000, 0x90000000},
      {{intItem(18, 0x28000000, 4), intItem(18, 0x27000000, 4)}, 0, 0x27000000, 0x28000000},
  };
  for (const Case& one : cases) {
    ReadLine read = readLine(header(one.items), one.hightimeBefore);
    EXPECT_EQ(read.line.fileTime, one.fileTime);
    EXPECT_EQ(read.hightime, one.hightimeAfter);
  }
}

TEST(ShortLine, NumbersComeFromTheItemIntegers) {
  ReadLine read = readLine(header(
      {intItem(8, 0x0102, 2), intItem(4, 77, 3), item(1, {1, 2, 3, 4, 5}), textItem(20, "ALL")}));
  EXPECT_EQ(read.line.fileType, 0x02);
  EXPECT_EQ(read.line.fileLength, 77u);
  EXPECT_EQ(read.line.fileNumber, 0u); // a value longer than four bytes has no integer
  EXPECT_EQ(read.line.toText.view(), "ALL");
}

struct Listed {
  HeaderStep result;
  std::string out;
  std::string err;
};

Listed listOne(const Bytes& bytes, Listing& listing) {
  MemoryInput input(bytes);
  HeaderWalker walker(input.reader());
  MemoryOutput out;
  MemoryOutput err;
  HeaderStep result = listHeader(walker, "dir", listing, {out.stream(), err.stream()});
  return {result, out.text(), err.text()};
}

TEST(ListHeader, FailingChecksumGivesAWarningInsteadOfTheLineAndStillRaisesTheHightime) {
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
    Listing listing;
    Listed listed = listOne(header(items, checksum), listing);
    EXPECT_EQ(listed.result, HeaderStep::Whole);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, warning);
    EXPECT_EQ(listing.hightime, 0x28000000u);
  }
}

TEST(ListHeader, NoSignaturePrintsNothing) {
  const std::pair<Bytes, HeaderStep> cases[] = {
      {{}, HeaderStep::EndOfFile},
      {{0xAA}, HeaderStep::EndOfFile},
      {{0x41}, HeaderStep::NoSignature},
      {{0xAA, 0x41}, HeaderStep::NoSignature},
  };
  for (const auto& [bytes, step] : cases) {
    Listing listing;
    Listed listed = listOne(bytes, listing);
    EXPECT_EQ(listed.result, step);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "");
  }
}

} // namespace
