// Writes the seed corpus of the fuzz targets into the folder given, one file per seed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/header_builder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// The report's first byte: bit 0 -s, bit 1 -h, bit 2 -7, bit 3 copy; the high nibble picks the
// output of a copy (0 takes all, 1 cannot be opened, n > 1 fills up after (n - 2) * 16 bytes).
enum : unsigned char {
  DISPLAY = 0x00,
  SUPPRESS = 0x01,
  HEADER_ONLY = 0x02,
  STRIP = 0x04,
  COPY = 0x08,
  REFUSED = 0x10,
  // Bit pattern 0011 in the high nibble: (3 - 2) * 16 = 16 bytes taken before the output fills up.
  FULL_AFTER_16 = 0x30,
};

// The folder is made first because opening a file for writing does not create its parents. Binary
// mode keeps the CR and LF bytes as given on every platform, and truncation lets a second run
// replace a seed.
void writeSeed(const fs::path& folder, const std::string& name, const Bytes& contents) {
  fs::create_directories(folder);
  std::ofstream stream(folder / name, std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(contents.data()),
               static_cast<std::streamsize>(contents.size()));
}

// A report seed: the choice byte, then the file.
void writeSeed(const fs::path& folder, const std::string& name, unsigned char choice,
               const Bytes& file) {
  // The target also derives the block size of its line-end comparison from this byte, as 1 +
  // (choice >> 2) * 3: DISPLAY gives 1, STRIP | COPY (0x0C) gives 10.
  writeSeed(folder, name, concat({{choice}, file}));
}

// Seeds larger than the 64 KiB read block, and smaller than the targets' -max_len of 140000, so
// that items and line ends cross the reader's refills.
constexpr std::size_t ACROSS_BLOCKS = 100000;

// Only whole lines are added, so the result can pass size by less than one line: 100000 gives 9192
// lines and 100002 bytes. Size 0 gives no lines.
Bytes crLfLines(std::size_t size) {
  Bytes lines;
  for (int line = 0; lines.size() < size; ++line) {
    Bytes text = bytesOf("line " + std::to_string(line) + "\r\n");
    lines.insert(lines.end(), text.begin(), text.end());
  }
  return lines;
}

// Headers with numbers counting down, as an unsorted directory file holds them.
Bytes directoryAcrossBlocks() {
  Bytes directory;
  // The countdown must stop before the unsigned number passes zero, which holds while headers
  // average more than 20 bytes (100000 / 5000).
  for (std::uint32_t number = 5000; directory.size() < ACROSS_BLOCKS; --number) {
    Bytes one = uploadedHeader(number, 0x28000000 + number, "title " + std::to_string(number));
    directory.insert(directory.end(), one.begin(), one.end());
  }
  return directory;
}

Bytes sampleFile() {
  // VEK_SOURCE_DIR has to be a string literal, since the compiler joins it to the path; the sample
  // is then found from any working directory if that path is absolute.
  std::ifstream stream(VEK_SOURCE_DIR "/examples/hello.pfh", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// One item of every value type, a few of them in a length the report shows as a dump.
Bytes everyValueForm(const Bytes& body) {
  // The explicit length 11 carries the text past its inner NUL, where a plain literal would end
  // after 4 bytes. Item 9 is computed from the body passed in, so the body sum agrees for every
  // caller. Number 0x123 needs both bytes of the item number, and its value is empty.
  return concat({header({intItem(1, 0x1234, 4), textItem(2, " NAME   "), textItem(3, "TXT"),
                         intItem(4, 5000, 4), intItem(5, 0x2A000000, 4), intItem(6, 0, 4),
                         intItem(7, 2, 1), intItem(8, 0, 1), intItem(9, sum16(body), 2),
                         intItem(11, 0, 3), textItem(0x10, "G0K8KA"), intItem(0x12, 0x90000000, 4),
                         intItem(0x19, 255, 1), item(0x0C, {1, 2}), item(0, {7}),
                         textItem(0x22, std::string("zero\0inside", 11)), item(0x123, {})}),
                 body});
}

void writeReportSeeds(const fs::path& folder) {
  Bytes hello = sampleFile();
  writeSeed(folder, "hello-display", DISPLAY, hello);
  writeSeed(folder, "hello-suppressed-header-only", SUPPRESS | HEADER_ONLY, hello);
  writeSeed(folder, "hello-copy", COPY, hello);
  writeSeed(folder, "hello-copy-refused", COPY | REFUSED, hello);
  writeSeed(folder, "hello-copy-full", COPY | FULL_AFTER_16, hello);

  // Under -7 the bytes C1 8D 8A become 'A', CR, LF, so a line end appears only after stripping.
  // The space after \x8A ends the hex escape, which would otherwise swallow the 'e'. The final
  // lone CR is still pending when the input ends.
  Bytes body = bytesOf("line\r\nlone\r\r\r\n\xC1\x8D\x8A end\r");
  writeSeed(folder, "every-form-display", DISPLAY, everyValueForm(body));
  writeSeed(folder, "every-form-stripped-copy", STRIP | COPY, everyValueForm(body));
  writeSeed(folder, "wrong-checksum", SUPPRESS,
            concat({header({textItem(0x22, "T")}, Checksum::Wrong), body}));
  writeSeed(folder, "no-checksum", STRIP, concat({header({}, Checksum::Missing), body}));
  writeSeed(folder, "longest-value", DISPLAY, header({item(0x24, Bytes(255, 'x'))}));
  // Item number 0x0022, low byte first, announces 5 value bytes but only 2 follow.
  writeSeed(folder, "cut-in-value", DISPLAY, {0xAA, 0x55, 0x22, 0x00, 0x05, 'a', 'b'});
  writeSeed(folder, "no-signature", DISPLAY, bytesOf("plain text"));
  writeSeed(folder, "long-body-display", DISPLAY, everyValueForm(crLfLines(ACROSS_BLOCKS)));
  writeSeed(folder, "long-body-stripped-copy", STRIP | COPY,
            everyValueForm(crLfLines(ACROSS_BLOCKS)));
}

// The count must not exceed the size, or the end would fall before the beginning.
Bytes withoutLast(const Bytes& bytes, std::size_t count) {
  return Bytes(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(count));
}

void writeListingSeeds(const fs::path& folder) {
  writeSeed(folder, "hello", sampleFile());
  Bytes good = concat({uploadedHeader(0x10, 0x28000000, "first"),
                       uploadedHeader(0x11, 0x90000000, "after 2038"),
                       uploadedHeader(0x12, 0, "no upload time")});
  writeSeed(folder, "directory", good);
  writeSeed(folder, "bad-checksum-in-the-middle",
            concat({uploadedHeader(1, 0x28000000, "one"),
                    uploadedHeader(2, 0x29000000, "bad", Checksum::Wrong),
                    uploadedHeader(3, 0x27000000, "three")}));
  // 0xAA is the first half of the signature AA 55, so the file ends inside a possible header; 0x41
  // in the next seed cannot begin one.
  writeSeed(folder, "lone-aa-at-the-end", concat({good, {0xAA}}));
  writeSeed(folder, "stray-byte-at-the-end", concat({good, {0x41}}));
  // Item numbers are decimal here: 34 is the title, 0x22 elsewhere. Its line ends would split a
  // listing row if printed raw.
  writeSeed(folder, "title-with-line-ends",
            header({intItem(1, 7, 4), intItem(4, 12345678, 4), textItem(20, "ABCDEFGHIJKLMNO"),
                    textItem(34, "two\nlines\n"), textItem(38, "user")}));
  writeSeed(folder, "no-checksum", header({intItem(1, 7, 4)}, Checksum::Missing));
  writeSeed(folder, "directory-across-blocks", directoryAcrossBlocks());
}

void writeCleaningSeeds(const fs::path& folder) {
  // The two headers numbered 7 differ in upload time and title, so the output tells which one was
  // kept.
  writeSeed(folder, "duplicates",
            concat({uploadedHeader(7, 1, "first"), uploadedHeader(3, 2, ""),
                    uploadedHeader(7, 3, "second")}));
  // File numbers that are zero, absent and five bytes long come before one usable number.
  writeSeed(folder, "dropped",
            concat({uploadedHeader(0, 1, "zero"), header({textItem(34, "no number")}),
                    header({item(1, {1, 0, 0, 0, 0}), textItem(34, "long number")}),
                    uploadedHeader(5, 1, "kept")}));
  // Compared as signed, 0xFFFFFFFF and 0x80000000 would be negative and sort before 0x7FFFFFFF;
  // unsigned, they come after it.
  writeSeed(folder, "unsigned-order",
            concat({uploadedHeader(0xFFFFFFFF, 1, ""), uploadedHeader(0x80000000, 1, ""),
                    uploadedHeader(0x7FFFFFFF, 1, ""), uploadedHeader(0xFFFFFFFF, 2, "later")}));
  // Ten items of 3 + 255 bytes make 2580, past 2048 before the rest of the header is counted.
  // Number 9 precedes number 2, so sorting has to move the long header.
  std::vector<Bytes> longItems = {intItem(1, 9, 4)};
  for (std::uint16_t number = 34; number < 44; ++number) {
    longItems.push_back(item(number, Bytes(255, static_cast<unsigned char>('A' + number % 26))));
  }
  writeSeed(folder, "longer-than-2048", concat({header(longItems), uploadedHeader(2, 1, "")}));
  writeSeed(folder, "bad-checksum-in-the-middle",
            concat({uploadedHeader(2, 1, ""), uploadedHeader(1, 1, "", Checksum::Wrong),
                    uploadedHeader(3, 1, "")}));
  writeSeed(folder, "lone-aa-at-the-end", concat({uploadedHeader(2, 1, ""), {0xAA}}));
  writeSeed(folder, "stray-byte-at-the-end", concat({uploadedHeader(2, 1, ""), {0x41}}));
  // The terminator's zero bytes add nothing to the sum, so a header without it still passes.
  writeSeed(folder, "cut-short-yet-passing",
            concat({uploadedHeader(9, 1, ""), withoutLast(uploadedHeader(4, 1, ""), 3)}));
  writeSeed(folder, "unsorted-across-blocks", directoryAcrossBlocks());
}

// A creation seed: the name choice, the creation time, the answers' length, the answers, the body.
Bytes creationSeed(bool longName, std::uint32_t createTime, std::string_view answers,
                   const Bytes& body) {
  // These 7 leading bytes must match what fuzz_creation reads: bit 0 of the first selects the
  // 300-character name.
  Bytes seed = {static_cast<unsigned char>(longName ? 1 : 0)};
  for (int shift = 0; shift < 32; shift += 8) {
    // Lowest byte first: 0x28000000 is written as 00 00 00 28.
    seed.push_back(static_cast<unsigned char>(createTime >> shift));
  }
  // Two bytes hold the length, so answers must stay within 65535 bytes; beyond that the count
  // wraps and the target takes the remaining answers as body.
  seed.push_back(static_cast<unsigned char>(answers.size() & 0xFF));
  seed.push_back(static_cast<unsigned char>(answers.size() >> 8));
  return concat({seed, bytesOf(answers), body});
}

void writeCreationSeeds(const fs::path& folder) {
  Bytes hello = bytesOf("Hello\r\n");
  writeSeed(folder, "empty-answers", creationSeed(false, 0x28000000, "\n\n\n\n\n\n\n\n\n", hello));
  // Exactly the 7 layout bytes, the shortest input the target does not skip.
  writeSeed(folder, "no-answers-no-body", creationSeed(false, 0, "", {}));
  writeSeed(folder, "every-answer",
            creationSeed(false, 0x90000000, "0\nG4ABC\nALL\n1\n\nB\nQST42\nNet tonight\nnet, qst\n",
                         hello));
  // Two description lines follow the nine usual answers; the target expects those prompts only
  // where File-type or Compression-type is 255, the low byte of -1.
  writeSeed(folder, "both-descriptions",
            creationSeed(false, 1, "-1\n\n\n\n255\n\n\n\n\na file\narczip\n", hello));
  // The sv suffix keeps the length of the literal, so the answers continue past the NUL inside the
  // second one.
  writeSeed(folder, "numbers-and-line-ends",
            creationSeed(true, 2, "   +42xyz\r\nG4\0ABC\r\r\n\n-1\n300\nPB\n"sv, hello));
  std::string longTitle = "\n\n\n\n\n\n\n" + std::string(300, 'T') + "\n\n";
  // The title exceeds the 255 bytes an item can hold. The body sums to 5000 * 193 = 965000, which
  // wraps to 47496 in 16 bits.
  writeSeed(folder, "long-title", creationSeed(false, 3, longTitle, Bytes(5000, 0xC1)));
  // The answers end after three lines, so the later prompts meet the end of input.
  writeSeed(folder, "long-body",
            creationSeed(false, 4, "0\nG4ABC\nALL\n", crLfLines(ACROSS_BLOCKS)));
}

} // namespace

// A seed of the visible forms: the block size less one, then the bytes.
void writeVisibleSeeds(const fs::path& folder) {
  // Block size 3 splits the four-byte sequence F0 9F 98 80 wherever it falls. 9B occurs both as
  // the second byte of a valid C2 9B and alone.
  writeSeed(folder, "every-class",
            concat({{2}, bytesOf("\x1b]999;\r\n\x7f\xC2\x9B\x9B\xE2\x82\xAC\xF0\x9F\x98\x80\r")}));
  // Block size 1 puts every byte in its own block. Besides the cut sequences, F4 90 80 starts
  // beyond U+10FFFF and ED A0 80 encodes a surrogate, so neither is valid UTF-8.
  writeSeed(folder, "cut-sequences",
            concat({{0}, bytesOf("\xE2\x82\r\xC2\r\n\xF4\x90\x80\xED\xA0\x80\xE2")}));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_seeds <corpus folder>\n", stderr);
    return 1;
  }
  fs::path corpus = argv[1];
  // Each folder suits one target's input layout: listing and cleaning seeds are bare files, while
  // the others start with bytes that the target takes as settings.
  writeReportSeeds(corpus / "report");
  writeListingSeeds(corpus / "listing");
  writeCleaningSeeds(corpus / "cleaning");
  writeCreationSeeds(corpus / "creation");
  writeVisibleSeeds(corpus / "visible");
  return 0;
}
