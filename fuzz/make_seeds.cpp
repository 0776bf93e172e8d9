// Writes the seed corpus of the fuzz targets into the folder given, one file per seed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/header_builder.h"

namespace {

namespace fs = std::filesystem;

// The report's first byte: bit 0 -s, bit 1 -h, bit 2 -7, bit 3 copy; the high nibble picks the
// output of a copy (0 takes all, 1 cannot be opened, n > 1 fills up after (n - 2) * 16 bytes).
enum : unsigned char {
  DISPLAY = 0x00,
  SUPPRESS = 0x01,
  HEADER_ONLY = 0x02,
  STRIP = 0x04,
  COPY = 0x08,
  REFUSED = 0x10,
  FULL_AFTER_16 = 0x30,
};

void writeSeed(const fs::path& folder, const std::string& name, unsigned char choice,
               const Bytes& file) {
  fs::create_directories(folder);
  std::ofstream stream(folder / name, std::ios::binary | std::ios::trunc);
  stream.put(static_cast<char>(choice));
  stream.write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

Bytes sampleFile() {
  std::ifstream stream(VEK_SOURCE_DIR "/examples/hello.pfh", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// One item of every value type, a few of them in a length the report shows as a dump.
Bytes everyValueForm(const Bytes& body) {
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

  Bytes body = bytesOf("line\r\nlone\r\r\r\n\xC1\x8D\x8A end\r");
  writeSeed(folder, "every-form-display", DISPLAY, everyValueForm(body));
  writeSeed(folder, "every-form-stripped-copy", STRIP | COPY, everyValueForm(body));
  writeSeed(folder, "wrong-checksum", SUPPRESS,
            concat({header({textItem(0x22, "T")}, Checksum::Wrong), body}));
  writeSeed(folder, "no-checksum", STRIP, concat({header({}, Checksum::Missing), body}));
  writeSeed(folder, "longest-value", DISPLAY, header({item(0x24, Bytes(255, 'x'))}));
  writeSeed(folder, "cut-in-value", DISPLAY, {0xAA, 0x55, 0x22, 0x00, 0x05, 'a', 'b'});
  writeSeed(folder, "no-signature", DISPLAY, bytesOf("plain text"));
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_seeds <corpus folder>\n", stderr);
    return 1;
  }
  writeReportSeeds(fs::path(argv[1]) / "report");
  return 0;
}
