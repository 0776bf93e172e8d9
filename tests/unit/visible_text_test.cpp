#include <gtest/gtest.h>

#include <cstring>

#include "report/visible_body_display.h"
#include "support/header_builder.h"
#include "support/line_text.h"
#include "support/memory_stream.h"
#include "text/short_line.h"
#include "text/visible_text.h"

namespace {

using namespace std::string_literals; // texts with a zero byte

struct Conversion {
  std::string text;
  std::string shown;
};

TEST(VisibleText, EveryControlClassIsShownAndEverythingElseKeptAsItIs) {
  const Conversion cases[] = {
      // C0 controls; backspace, form feed, CR, and in an item text TAB and LF are controls too
      {"\0\x01\x08\x0c\r\x1b\x1c\x1f"s, "^@^A^H^L^M^[^\\^_"},
      {"a\tb\nc", "a^Ib^Jc"},
      // the bidirectional controls U+202A..U+202E and U+2066..U+2069, and their neighbours as
      // they are: U+2029, U+202F, U+2065, U+206A
      {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE",
       "<U+202A><U+202B><U+202C><U+202D><U+202E>"},
      {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "<U+2066><U+2067><U+2068><U+2069>"},
      {"\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
       "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
      {"\xE2\x80", "\xE2M-^@"}, // cut short: no control
      {"\x1b]999;", "^[]999;"},
      {"\x7f", "^?"},
      // C1 controls in UTF-8 and as single bytes outside a valid sequence
      {"\xC2\x80\xC2\x9B\xC2\x9F", "M-^@M-^[M-^_"},
      {"\x80\x9B\x9F", "M-^@M-^[M-^_"},
      // valid UTF-8, continuation bytes 0x80..0x9F included, and bytes above the C1 range
      {"\xE2\x82\xAC \xC3\xA9 \xF0\x9F\x98\x80 \xC2\xA0",
       "\xE2\x82\xAC \xC3\xA9 \xF0\x9F\x98\x80 \xC2\xA0"},
      {"\xA0\xFF\xC3", "\xA0\xFF\xC3"},
      // sequences that are not valid UTF-8: their stray bytes 0x80..0x9F are controls
      {"\xC0\x9B", "\xC0M-^["},                 // overlong
      {"\xE0\x80\x80", "\xE0M-^@M-^@"},         // overlong
      {"\xED\xA0\x80", "\xED\xA0M-^@"},         // a surrogate
      {"\xF4\x90\x80\x80", "\xF4M-^PM-^@M-^@"}, // past U+10FFFF
      {"\xE2\x82", "\xE2M-^B"},                 // cut short at the end of the text
      {"\xF0\x9F\x98", "\xF0M-^_M-^X"},
      {"\xE2\x82"
       "A",
       "\xE2M-^B"
       "A"},
      {"\xC2\x1b", "\xC2^["},
  };
  for (const Conversion& one : cases) {
    EXPECT_EQ(visibleText(one.text), one.shown) << testing::PrintToString(one.text);
  }
}

constexpr const char* EURO = "\xE2\x82\xAC";

TEST(VisibleText, ListingColumnsCountShownColumnsAndNeverCutAShownForm) {
  struct Case {
    std::string to;
    std::string from;
    std::string title;
    std::string columns; // To, From, the time and the title as the line shows them
  };
  const Case cases[] = {
      // a text exactly at the width with a control in its last column loses the whole form
      {"ABCDEFGHIJK\x1b", "ABCDEFGHI\x7f", "t", "ABCDEFGHIJK ABCDEFGHI ???\?/???? t"},
      {"ABCDEFGHIJ\x1b", "ABCDEFGH\x07", "t", "ABCDEFGHIJ^[ABCDEFGH^G???\?/???? t"},
      {"\xC2\x9B"
       "ABCDEFGHIJ",
       "\x9B"
       "ABCDEFGHI",
       "t", "M-^[ABCDEFGHM-^[ABCDEF???\?/???? t"},
      // a bidirectional control takes the eight columns of its form, and is left out whole
      {"ABCD\xE2\x80\xAE", "ABCDE\xE2\x81\xA6", "t", "ABCD<U+202E>ABCDE     ???\?/???? t"},
      {"A\tB", "A\nB", "x\xE2\x80\xAEy\nforged",
       "A^IB        A^JB      ???\?/???? x<U+202E>y^Jforged"},
      // a UTF-8 character takes one column and is never cut
      {"\xE2\x82\xAC"
       "URO",
       "\xC3\xA9t\xC3\xA9", "t",
       "\xE2\x82\xAC"
       "URO        \xC3\xA9t\xC3\xA9       ???\?/???? t"},
      {repeated(EURO, 13), "", "t", repeated(EURO, 12) + "          ???\?/???? t"},
      // the title is shown whole
      {"ALL", "N0CALL",
       "\r\x1b[2K\x1b[1A\x1b[2K\x9b"
       "0m"
       "\xE2\x82\xAC",
       "ALL         N0CALL    ???\?/???? ^M^[[2K^[[1A^[[2KM-^[0m\xE2\x82\xAC"},
      {"", "", std::string(255, '\x9b'),
       std::string(22, ' ') + "???\?/???? " + repeated("M-^[", 255)},
  };
  ListingClock clock;
  for (const Case& one : cases) {
    ShortLine line{1, 2, 3, 0, lineText(one.to), lineText(one.from), lineText(one.title)};
    char text[LONGEST_SHORT_LINE];
    EXPECT_EQ(std::string(text, writeShortLine(text, line, true, clock)),
              "00000001 02      3 " + one.columns + "\n")
        << testing::PrintToString(one.to) << " " << testing::PrintToString(one.from);
  }
}

// Shows the body on a terminal split into blocks of blockSize bytes, so that pairs and UTF-8
// sequences may straddle two blocks.
std::string shownOnTerminal(const std::string& body, std::size_t blockSize) {
  MemoryOutput out;
  VisibleBodyDisplay display(out.stream());
  Bytes bytes = bytesOf(body);
  for (std::size_t start = 0; start < bytes.size(); start += blockSize) {
    std::size_t size = std::min(blockSize, bytes.size() - start);
    display.show(std::span<const unsigned char>(bytes.data() + start, size));
  }
  display.finish();
  return out.text();
}

TEST(VisibleText, BodyOnATerminalKeepsLineEndsAndShowsControlsAcrossBlocks) {
  const Conversion cases[] = {
      {"AB\r\nZ", "AB\nZ"},
      {"end\r", "end^M"},
      {"\rX", "^MX"},
      {"\r\r\n", "^M^M\n"}, // the byte after a lone carriage return opens no pair
      {"\r\n\r\n", "\n\n"},
      {"a\tb\nc", "a\tb\nc"},
      {"a\xE2\x80\xAE"
       "b",
       "a\xE2\x80\xAE"
       "b"},
      {"ok\x1b]999;", "ok^[]999;"},
      {"\x1b[2K\x1b[1A", "^[[2K^[[1A"},
      {"\0\x7f"s, "^@^?"},
      {"\xE2\x82\xAC\xC2\x9B\xF0\x9F\x98\x80", "\xE2\x82\xAC"
                                               "M-^[\xF0\x9F\x98\x80"},
      {"\x9B"
       "1m",
       "M-^[1m"},
      {"\xE2\x82", "\xE2M-^B"},
      {"\xE2\x82\r\n", "\xE2M-^B\n"},
      {"\xE2\r", "\xE2^M"},
      {"\xC2\r\n\x85", "\xC2\nM-^E"},
      {"", ""},
  };
  for (const Conversion& one : cases) {
    for (std::size_t blockSize : {1u, 2u, 3u, 5u, 4096u}) {
      EXPECT_EQ(shownOnTerminal(one.text, blockSize), one.shown)
          << testing::PrintToString(one.text) << " in blocks of " << blockSize;
    }
  }
}

TEST(VisibleText, ABodyOnATerminalEndsItsLastLine) {
  const Conversion cases[] = {
      {"", ""}, {"ok\r\n", "ok\n"}, {"73", "73\n"}, {"end\r", "end^M\n"}, {"a\n\x1b", "a\n^[\n"},
  };
  for (const Conversion& one : cases) {
    MemoryOutput out;
    VisibleBodyDisplay display(out.stream());
    Bytes bytes = bytesOf(one.text);
    display.show(bytes);
    display.finish();
    display.endLine();
    EXPECT_EQ(out.text(), one.shown) << testing::PrintToString(one.text);
  }
}

} // namespace
