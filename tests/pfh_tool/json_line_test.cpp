#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "json_line.h"
#include "json_output.h"

namespace {

// What a function writing to a stream wrote.
template <typename Write> std::string written(Write write) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  write(stream);
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// The streamed object of a text and a time must be the library's dump byte for byte, escapes
// and replacement characters included.
void expectSameAsTheDocument(const std::string& text, std::uint32_t seconds) {
  JsonLine line;
  line.open(R"("kind":"line")");
  line.text("title", "titleHex", text);
  line.time("time", seconds);
  line.number("length", 4294967295U);
  line.boolean("wholeHeader", false);
  Json object = {{"kind", "line"}};
  putText(object, "title", "titleHex", text);
  object["time"] = timeJson(seconds);
  object["length"] = 4294967295U;
  object["wholeHeader"] = false;
  EXPECT_EQ(std::string(line.finished()),
            written([&](std::FILE* out) { printJsonLine(out, object); }))
      << "text of " << text.size() << " bytes";
}

TEST(JsonLine, WritesWhatTheDocumentDumps) {
  const std::vector<std::string> texts = {
      "",
      "Plain title",
      std::string("nul \0 inside", 12),
      "quote \" backslash \\ slash / tab \t line \n cr \r bell \a ff \f bs \b",
      "\x7f del, \xc2\x80 and \xc2\x9f C1, \xc2\xa0 no-break space",
      "\xe2\x80\xae bidi \xe2\x81\xa6 isolate \xe2\x80\xa9 paragraph",
      "\xff\xfe invalid, \xc0\xaf overlong, \xed\xa0\x80 surrogate, \xf4\x90\x80\x80 too high",
      "cut \xe2\x82",
      "\xf0\x9f\x93\xa1 four bytes",
  };
  for (const std::string& text : texts) {
    expectSameAsTheDocument(text, 671210000);
  }
  // Times on both sides of a day's end, and 0, which has no UTC text.
  for (std::uint32_t seconds : {0U, 1U, 86399U, 86400U, 951782399U, 951782400U, 4294967295U}) {
    expectSameAsTheDocument("t", seconds);
  }
  // Every day a header's time can reach, leap days and the ends of centuries among them.
  for (std::uint32_t day = 0; day <= UINT32_MAX / 86400; ++day) {
    expectSameAsTheDocument("t", day * 86400 + day % 86400);
  }
  std::mt19937 random(20270104);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 12, '\0');
    for (char& byte : text) {
      byte = static_cast<char>(random());
    }
    expectSameAsTheDocument(text, static_cast<std::uint32_t>(random()));
  }
}

} // namespace
