/*
 * Checks how a typed line becomes a header item's value. The helpers feed a line byte by byte into
 * an Answer and pass it with an item's row to answeredValue, so the tests compare plain bytes. The
 * AnswerSource tests work one step earlier, on how a stream is cut into answers and what a read
 * error does to them.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "creation/answer.h"
#include "creation/item_value.h"
#include "pfh/catalogue.h"
#include "support/header_builder.h"
#include "support/in_memory_run.h"
#include "support/memory_stream.h"

namespace {

Answer answerOf(std::string_view line) {
  Answer answer;
  for (char character : line) {
    answer.add(static_cast<unsigned char>(character));
  }
  return answer;
}

Bytes bytesIn(std::span<const unsigned char> bytes) {
  return Bytes(bytes.begin(), bytes.end());
}

Bytes answered(std::uint16_t number, std::string_view line) {
  return bytesIn(answeredValue(pfh::findItemDef(number), answerOf(line)).view());
}

TEST(DecimalReading, ReadsAsAtolDoesWithin32Bits) {
  struct Case {
    std::string_view text;
    std::uint32_t value;
  };
  // Reading stops at the first byte that is no digit, and only one sign may stand before the
  // digits. Larger numbers wrap: 4294967297 is 2^32 + 1 and gives 1.
  const Case cases[] = {
      {"", 0},
      {"   ", 0},
      {"17", 17},
      {"   +42xyz", 42},
      {" \t\v\f\r7", 7},
      {"letters", 0},
      {"12 34", 12},
      {"-1", 0xFFFFFFFF},
      {"-", 0},
      {"--5", 0},
      {"+-5", 0},
      {"- 5", 0},
      {"300", 300},
      {"4294967295", 0xFFFFFFFF},
      {"4294967296", 0},
      {"4294967297", 1},
      {"99999999999999999999", 0x630FFFFF}, // modulo 2^32
  };
  for (const Case& one : cases) {
    EXPECT_EQ(answerOf(one.text).number(), one.value) << one.text;
  }
}

TEST(AnswerForming, ZeroByteEndsTheAnswer) {
  using namespace std::string_view_literals;
  // The literal is split because \034 would be read as a single octal escape. The sv suffix keeps
  // the zero byte and what follows it in the length.
  Answer answer = answerOf("12\0"
                           "34 arc zip"sv);
  EXPECT_EQ(bytesIn(answer.text()), bytesOf("12"));
  EXPECT_EQ(answer.number(), 12u);
  EXPECT_FALSE(answer.mentionsArc());
  EXPECT_FALSE(answer.mentionsZip());
}

TEST(AnswerForming, TextKeepsTheFirst255Bytes) {
  std::string line;
  // Neighbouring bytes differ, so a value cut at the wrong end would not match.
  for (int i = 0; i < 300; ++i) {
    line += static_cast<char>('A' + i % 26);
  }
  EXPECT_EQ(answered(pfh::ID_TITLE, line), bytesOf(line.substr(0, 255)));
  EXPECT_EQ(answered(pfh::ID_SOURCE, "G4ABC"), bytesOf("G4ABC")); // no row limit of its own
  EXPECT_EQ(answered(32, "PB"), bytesOf("P"));                    // BBS-Message-Type holds one byte
  EXPECT_EQ(answered(pfh::ID_TITLE, ""), Bytes{});
}

TEST(AnswerForming, IntegerRowsTakeTheWidthOfTheirType) {
  struct Case {
    pfh::ItemDef row;
    std::string_view line;
    Bytes value;
  };
  // A number keeps the low bytes that fit its row, lowest first: 300 is 256 + 44 and gives 44 in
  // one byte; 70000 is 0x11170, so a Word holds 0x1170, stored as 70 11.
  const Case cases[] = {
      {pfh::findItemDef(pfh::ID_FILE_TYPE), "", {0}},
      {pfh::findItemDef(pfh::ID_FILE_TYPE), "300", {44}},
      {pfh::findItemDef(pfh::ID_FILE_TYPE), "511", {0xFF}},
      {pfh::findItemDef(24), "-1", {0xFF}}, // Priority
      {{99, pfh::ValueType::Word, false, false, true, false, 2, "Word"}, "70000", {0x70, 0x11}},
      {{99, pfh::ValueType::Long, false, false, true, false, 4, "Long"},
       "-2",
       {0xFE, 0xFF, 0xFF, 0xFF}},
      {{99, pfh::ValueType::Time, false, false, true, false, 4, "Time"},
       "123",
       {}}, // takes no answer
      {{99, pfh::ValueType::Raw, false, false, true, false, 0, "Raw"}, "123", {}},
  };
  for (const Case& one : cases) {
    EXPECT_EQ(bytesIn(answeredValue(one.row, answerOf(one.line)).view()), one.value)
        << one.row.name << " " << one.line;
  }
}

TEST(AnswerForming, CompressionAnswers) {
  struct Case {
    std::string_view line;
    unsigned char code;
  };
  // The words are found anywhere in the line, in lower case only, and arc wins over zip whichever
  // comes first: "search" contains arc. Without either word the line is read as a number, cut to
  // one byte.
  const Case cases[] = {
      {"search", 1}, {"pkzip", 2}, {"arczip", 1}, {"zip arc", 1}, {"ARC", 0}, {"ar c", 0},
      {"17", 17},    {"300", 44},  {"255", 255},  {"", 0},        {"a", 0},
  };
  for (const Case& one : cases) {
    EXPECT_EQ(answered(pfh::ID_COMPRESSION_TYPE, one.line), Bytes{one.code}) << one.line;
  }
}

std::string textOf(const Answer& answer) {
  return std::string(answer.text().begin(), answer.text().end());
}

TEST(AnswerSource, EachAnswerIsOneLine) {
  std::string longLine(100000, 'x');
  // A CR is dropped only right before the LF; the one inside "c\rd" stays.
  std::string lines = "a\r\nb\n\nc\rd\r\n" + longLine + "\nlast";
  MemoryInput input(asBytes(lines));
  AnswerSource answers(input.reader());
  EXPECT_EQ(textOf(answers.next()), "a");
  EXPECT_EQ(textOf(answers.next()), "b");
  EXPECT_EQ(textOf(answers.next()), "");
  EXPECT_EQ(textOf(answers.next()), "c\rd");
  // The rest of the long line is skipped, not handed out as further answers.
  EXPECT_EQ(textOf(answers.next()), longLine.substr(0, 255));
  EXPECT_EQ(textOf(answers.next()), "last"); // no line end at the end
  EXPECT_EQ(textOf(answers.next()), "");
  EXPECT_EQ(textOf(answers.next()), "");
  EXPECT_FALSE(answers.failed());
}

TEST(AnswerSource, ReadErrorEmptiesTheCutLineAndEveryLaterAnswer) {
  std::string content = "first\nsecond half\nthird\n";
  // Reading fails after 17 bytes, just before the second line's LF, so the half line must not pass
  // for an answer.
  MemoryInput input(asBytes(content), std::string("first\nsecond half").size());
  AnswerSource answers(input.reader());
  EXPECT_EQ(textOf(answers.next()), "first");
  EXPECT_FALSE(answers.failed());
  EXPECT_EQ(textOf(answers.next()), "");
  EXPECT_TRUE(answers.failed());
  EXPECT_EQ(answers.error(), EIO);
  EXPECT_EQ(textOf(answers.next()), "");
}

} // namespace
