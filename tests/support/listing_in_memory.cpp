#include "support/listing_in_memory.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "files/exit_status.h"
#include "listing/listing_in_parts.h"
#include "listing/text_listing.h"
#include "support/fixtures.h"
#include "support/memory_stream.h"

namespace {

const std::string& HEADING = LIST_HEADING;
constexpr std::size_t TO_AND_FROM_WIDTH = 12 + 10;
constexpr std::size_t LONGEST_TITLE = 255;

InMemoryRun finished(int status, MemoryOutput& out, MemoryOutput& err) {
  InMemoryRun run;
  run.status = status;
  run.out = out.text();
  run.err = err.text();
  return run;
}

// Takes count characters of text from at on; false when the text ends first or one of them fails
// test.
template <typename Test>
bool take(std::string_view text, std::size_t& at, std::size_t count, Test test) {
  for (std::size_t end = at + count; at < end; ++at) {
    if (at == text.size() || !test(static_cast<unsigned char>(text[at]))) {
      return false;
    }
  }
  return true;
}

bool isDigit(unsigned char character) {
  return std::isdigit(character) != 0;
}
bool isLowerHex(unsigned char character) {
  return isDigit(character) || (character >= 'a' && character <= 'f');
}
bool isNotZero(unsigned char character) {
  return character != 0;
}

// Two digits from at on that make a number from low to high.
bool takeNumber(std::string_view text, std::size_t& at, int low, int high) {
  std::size_t start = at;
  if (!take(text, at, 2, isDigit)) {
    return false;
  }
  int number = (text[start] - '0') * 10 + (text[start + 1] - '0');
  return number >= low && number <= high;
}

// The file length right-aligned in seven places, or a longer number with no blank before it.
bool takeLength(std::string_view text, std::size_t& at) {
  std::size_t start = at;
  while (at < text.size() && text[at] == ' ') {
    ++at;
  }
  std::size_t digitsStart = at;
  while (at < text.size() && isDigit(static_cast<unsigned char>(text[at]))) {
    ++at;
  }
  std::size_t blanks = digitsStart - start;
  std::size_t digits = at - digitsStart;
  return digits >= 1 && digits <= 10 && (blanks + digits == 7 || (blanks == 0 && digits > 7));
}

// "MMDD/hhmm", or "????/????" for no time.
bool takeDateTime(std::string_view text, std::size_t& at) {
  if (text.substr(at, 9) == "???\?/????") {
    at += 9;
    return true;
  }
  return takeNumber(text, at, 1, 12) && takeNumber(text, at, 1, 31) &&
         take(text, at, 1, [](unsigned char c) { return c == '/'; }) &&
         takeNumber(text, at, 0, 23) && takeNumber(text, at, 0, 59);
}

// The end of a listing line's columns before the title (its blank included), from at; none
// when they do not fit.
std::optional<std::size_t> titleStart(std::string_view text, std::size_t at) {
  auto blank = [](unsigned char character) { return character == ' '; };
  bool fits = take(text, at, 8, isLowerHex) && take(text, at, 1, blank) &&
              take(text, at, 2, isLowerHex) && takeLength(text, at) && take(text, at, 1, blank) &&
              take(text, at, TO_AND_FROM_WIDTH, isNotZero) && takeDateTime(text, at) &&
              take(text, at, 1, blank);
  return fits ? std::optional(at) : std::nullopt;
}

// Whether text from at on begins with pattern, in which 'a' stands for a letter and '9' for a
// digit.
bool matchesPattern(std::string_view text, std::size_t at, std::string_view pattern) {
  if (text.size() - at < pattern.size()) {
    return false;
  }
  for (char wanted : pattern) {
    auto character = static_cast<unsigned char>(text[at++]);
    bool fits = wanted == 'a'   ? std::isalpha(character) != 0
                : wanted == '9' ? isDigit(character)
                                : character == static_cast<unsigned char>(wanted);
    if (!fits) {
      return false;
    }
  }
  return true;
}

// "Hightime: %lx (%.24s)\n" filling the text from at to its end, the time as "Tue Jan 01 00:00:00
// 1991".
bool isHightimeLine(std::string_view text, std::size_t at) {
  if (!matchesPattern(text, at, "Hightime: ")) {
    return false;
  }
  std::size_t digitsStart = at + 10;
  at = digitsStart;
  while (at < text.size() && isLowerHex(static_cast<unsigned char>(text[at]))) {
    ++at;
  }
  std::size_t digits = at - digitsStart;
  constexpr std::string_view TIME = " (aaa aaa 99 99:99:99 9999)\n";
  return digits >= 1 && digits <= 8 && text[digitsStart] != '0' && matchesPattern(text, at, TIME) &&
         at + TIME.size() == text.size();
}

} // namespace

InMemoryRun listFileInMemory(std::span<const unsigned char> file,
                             std::optional<std::size_t> failAfter) {
  MemoryInput input(file, failAfter);
  MemoryOutput out;
  MemoryOutput err;
  TextListing listing({out.stream(), err.stream()}, true);
  listing.heading();
  Listing run(listing);
  int failures = listFirstHeader(input.reader(), MEMORY_INPUT_NAME, run) == STATUS_OK ? 0 : 1;
  return finished(failures, out, err);
}

InMemoryRun listDirectoryInMemory(std::span<const unsigned char> directory,
                                  std::optional<std::size_t> failAfter, std::size_t blockSize) {
  MemoryInput input(directory, failAfter, blockSize);
  MemoryOutput out;
  MemoryOutput err;
  TextListing listing({out.stream(), err.stream()}, false);
  listing.heading();
  Listing run(listing);
  int status = listRemainingHeaders(input.reader(), MEMORY_INPUT_NAME, run);
  return finished(status, out, err);
}

InMemoryRun listDirectoryInPartsInMemory(std::span<const unsigned char> directory,
                                         std::optional<std::size_t> failAfter,
                                         std::size_t blockSize, unsigned threads) {
  MemorySource source(directory, failAfter, EIO, blockSize);
  MemoryOutput out;
  MemoryOutput err;
  TextListing listing({out.stream(), err.stream()}, false);
  listing.heading();
  Listing run(listing);
  int status = listInParts(source, MEMORY_INPUT_NAME, run, threads);
  return finished(status, out, err);
}

const std::vector<std::string>& listingMessages() {
  static const std::vector<std::string> messages = {
      std::string(MEMORY_INPUT_NAME) + ": no Pacsat File Header",
      std::string("Warning: ") + MEMORY_INPUT_NAME + ": header checksum error (%x)",
      std::string(MEMORY_INPUT_NAME) + ": " + std::strerror(EIO),
  };
  return messages;
}

std::optional<std::string> listingShapeProblem(const std::string& out, bool hightimeAllowed) {
  if (!out.starts_with(HEADING)) {
    return "no heading";
  }
  // lineStarts[at]: some reading of the text before at ends a listing line there.
  std::vector<bool> lineStarts(out.size() + 1, false);
  lineStarts[HEADING.size()] = true;
  std::size_t furthest = HEADING.size();
  for (std::size_t at = HEADING.size(); at <= out.size(); ++at) {
    if (!lineStarts[at]) {
      continue;
    }
    furthest = at;
    if (at == out.size() || (hightimeAllowed && isHightimeLine(out, at))) {
      return std::nullopt;
    }
    std::optional<std::size_t> title = titleStart(out, at);
    if (!title) {
      continue;
    }
    // The title has no zero byte and at most 255 bytes, so the line ends at one of the next 256.
    for (std::size_t end = *title; end < out.size() && end <= *title + LONGEST_TITLE; ++end) {
      if (out[end] == '\n') {
        lineStarts[end + 1] = true;
      } else if (out[end] == '\0') {
        break;
      }
    }
  }
  return "no listing line fits at byte " + std::to_string(furthest) + ": \"" +
         out.substr(furthest, 80) + "\"";
}
