// Writes the benchmark inputs, with correct checksums so that vek reads them without a warning:
//   make_inputs body PATH MIB                  a header, then MIB MiB of text lines ending in CR LF
//   make_inputs directory PATH COUNT ORDER     COUNT headers of 25 items each, no bodies, numbered
//       ascending   1 to COUNT in order
//       random      1 to COUNT shuffled
//       duplicates  COUNT headers shuffled, a third of them repeating the number of another
//   make_inputs minimal PATH COUNT             COUNT headers of 17 bytes, numbered 1 to COUNT
//       shuffled: signature, File-number, Header-checksum and terminator only
//   make_inputs files FOLDER COUNT             COUNT small files in FOLDER, each a directory
//       header and a body of text lines of 100 to 2,000 bytes
// Seeded: the same arguments give the same bytes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/header_builder.h"

namespace {

constexpr std::size_t MIB = std::size_t{1024} * 1024;
constexpr std::uint32_t BASE_TIME = 1'700'000'000; // late 2023

constexpr std::array<std::string_view, 12> CALLS = {"G0ABC", "W1AW",   "VK2XYZ", "JA1ZZZ",
                                                    "DL5QQ", "KB9MNO", "F6BVP",  "ZS6KTE",
                                                    "PY2AA", "OH2BUA", "N0CALL", "EA4URE"};
constexpr std::array<std::string_view, 22> WORDS = {
    "amsat",     "bulletin", "orbit",    "keps",    "weekly",    "news",      "beacon", "pacsat",
    "telemetry", "uplink",   "downlink", "station", "report",    "update",    "net",    "schedule",
    "contest",   "field",    "day",      "antenna", "satellite", "digipeater"};

class Random {
public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  std::uint32_t between(std::uint32_t low, std::uint32_t high) {
    return std::uniform_int_distribution<std::uint32_t>(low, high)(engine_);
  }
  template <typename List> auto pick(const List& list) {
    return list[between(0, static_cast<std::uint32_t>(list.size() - 1))];
  }
  std::string words(std::uint32_t least, std::uint32_t most) {
    std::string text(pick(WORDS));
    for (std::uint32_t count = between(least, most); count > 1; --count) {
      text += ' ';
      text += pick(WORDS);
    }
    return text;
  }
  std::mt19937& engine() { return engine_; }

private:
  std::mt19937 engine_;
};

std::string padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string hexName(std::uint32_t number) {
  char name[9];
  std::snprintf(name, sizeof name, "%08x", number);
  return name;
}

// A header as a ground station's directory holds it: names, sizes, times, call signs, a title.
Bytes directoryHeader(std::uint32_t fileNumber, Random& random) {
  std::string_view source = random.pick(CALLS);
  std::uint32_t upload = BASE_TIME + fileNumber * 37 + random.between(0, 30);
  std::string title = random.words(2, 8);
  title[0] = static_cast<char>(title[0] - 'a' + 'A');
  std::string destination(random.between(0, 3) == 3 ? random.pick(CALLS) : "ALL");
  constexpr std::array<std::uint32_t, 4> TYPES = {0, 0, 2, 12};
  return header({
      intItem(0x01, fileNumber, 4),
      textItem(0x02, hexName(fileNumber)),
      textItem(0x03, "txt"),
      intItem(0x04, random.between(200, 60000), 4),
      intItem(0x05, upload - random.between(60, 86400), 4),
      intItem(0x06, upload - 30, 4),
      intItem(0x07, 0, 1),
      intItem(0x08, random.pick(TYPES), 1),
      intItem(0x09, random.between(0, 0xFFFF), 2),
      intItem(0x0B, random.between(150, 250), 2),
      textItem(0x10, source),
      textItem(0x11, padded(source, 6)),
      intItem(0x12, upload, 4),
      intItem(0x13, random.between(0, 20), 1),
      textItem(0x14, destination),
      textItem(0x15, padded("", 6)),
      intItem(0x16, upload + random.between(0, 3600), 4),
      intItem(0x17, upload + 30 * 86400, 4),
      intItem(0x18, 0, 1),
      intItem(0x19, 0, 1),
      textItem(0x20, "B"),
      textItem(0x22, title),
      textItem(0x23, "AMSAT NEWS"),
      textItem(0x26, "bul" + std::to_string(fileNumber % 100000) + ".txt"),
  });
}

std::vector<std::uint32_t> fileNumbers(std::uint32_t count, std::string_view order,
                                       Random& random) {
  std::vector<std::uint32_t> numbers(count);
  if (order == "duplicates") {
    std::uint32_t distinct = std::max<std::uint32_t>(1, count - count / 3);
    std::iota(numbers.begin(), numbers.begin() + distinct, 1);
    for (auto repeat = numbers.begin() + distinct; repeat != numbers.end(); ++repeat) {
      *repeat = random.between(1, distinct);
    }
    std::shuffle(numbers.begin(), numbers.end(), random.engine());
    return numbers;
  }
  std::iota(numbers.begin(), numbers.end(), 1);
  if (order == "random") {
    std::shuffle(numbers.begin(), numbers.end(), random.engine());
  } else if (order != "ascending") {
    std::fprintf(stderr, "make_inputs: unknown order %.*s\n", static_cast<int>(order.size()),
                 order.data());
    std::exit(1);
  }
  return numbers;
}

void put(std::FILE* out, const Bytes& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), out);
}

void writeDirectory(std::FILE* out, std::uint32_t count, std::string_view order) {
  Random random(count);
  for (std::uint32_t number : fileNumbers(count, order, random)) {
    put(out, directoryHeader(number, random));
  }
}

// The smallest header a cleaning keeps, so that per-header costs outweigh the bytes.
void writeMinimalDirectory(std::FILE* out, std::uint32_t count) {
  Random random(count);
  for (std::uint32_t number : fileNumbers(count, "random", random)) {
    put(out, header({intItem(0x01, number, 4)}));
  }
}

// One MiB of text lines of varied length, each ending in CR LF; the last line fills the rest.
Bytes textChunk(Random& random) {
  Bytes chunk;
  for (;;) {
    Bytes line = bytesOf(random.words(1, 14) + "\r\n");
    if (chunk.size() + line.size() > MIB - 2) {
      break;
    }
    chunk.insert(chunk.end(), line.begin(), line.end());
  }
  Bytes last = bytesOf(std::string(MIB - 2 - chunk.size(), 'x') + "\r\n");
  chunk.insert(chunk.end(), last.begin(), last.end());
  return chunk;
}

void writeBodyFile(std::FILE* out, std::uint32_t mebibytes) {
  Random random(mebibytes);
  Bytes chunk = textChunk(random);
  std::uint16_t bodySum = static_cast<std::uint16_t>(sum16(chunk) * mebibytes);
  // File-size and Body-offset depend on the header's length, which their fixed widths keep the
  // same for any value: build it once to measure, then with the right values.
  auto build = [&](std::uint32_t headerLength) {
    return header({
        intItem(0x01, 0x1234, 4),
        textItem(0x02, "BIGTEXT "),
        textItem(0x03, "txt"),
        intItem(0x04, headerLength + mebibytes * static_cast<std::uint32_t>(MIB), 4),
        intItem(0x05, BASE_TIME, 4),
        intItem(0x06, BASE_TIME, 4),
        intItem(0x07, 0, 1),
        intItem(0x08, 0, 1),
        intItem(0x09, bodySum, 2),
        intItem(0x0B, headerLength, 2),
        textItem(0x10, "G0ABC"),
        textItem(0x11, "G0ABC "),
        intItem(0x12, BASE_TIME + 60, 4),
        textItem(0x14, "ALL"),
        textItem(0x22, "A long text of many lines"),
    });
  };
  put(out, build(static_cast<std::uint32_t>(build(0).size())));
  for (std::uint32_t i = 0; i < mebibytes; ++i) {
    put(out, chunk);
  }
}

// Small files as a ground station keeps them, one header and its body each, named by number.
bool writeSmallFiles(const std::filesystem::path& folder, std::uint32_t count) {
  Random random(count);
  std::filesystem::create_directories(folder);
  for (std::uint32_t number = 1; number <= count; ++number) {
    Bytes file = directoryHeader(number, random);
    for (std::uint32_t size = random.between(100, 2000); file.size() < size;) {
      Bytes line = bytesOf(random.words(1, 14) + "\r\n");
      file.insert(file.end(), line.begin(), line.end());
    }
    std::filesystem::path name = folder / (hexName(number) + ".pfh");
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (out == nullptr) {
      std::perror(name.c_str());
      return false;
    }
    put(out, file);
    if (std::fclose(out) != 0) {
      std::perror(name.c_str());
      return false;
    }
  }
  return true;
}

int usage() {
  std::fputs("usage: make_inputs body PATH MIB | make_inputs directory PATH COUNT ORDER |"
             " make_inputs minimal PATH COUNT | make_inputs files FOLDER COUNT\n",
             stderr);
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  std::string_view kind = argc > 1 ? argv[1] : "";
  if (!((kind == "body" && argc == 4) || (kind == "minimal" && argc == 4) ||
        (kind == "files" && argc == 4) || (kind == "directory" && argc == 5))) {
    return usage();
  }
  if (kind == "files") {
    return writeSmallFiles(argv[2], static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)))
               ? 0
               : 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  auto count = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
  if (kind == "body") {
    writeBodyFile(out, count);
  } else if (kind == "minimal") {
    writeMinimalDirectory(out, count);
  } else {
    writeDirectory(out, count, argv[4]);
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
