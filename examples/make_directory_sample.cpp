// Writes examples/unsorted.pfd: a directory file as a ground station might receive it, out of
// order, with a file number sent twice and one header without a number, for the cleaning to
// put right. Usage: make_directory_sample <output>
#include <cstdio>
#include <string>

#include "support/header_builder.h"

namespace {

struct Entry {
  std::uint32_t fileNumber;
  const char* name;
  std::uint32_t size;
  const char* source;
  const char* destination;
  std::uint32_t uploadTime;
  const char* title;
};

Bytes directoryHeader(const Entry& entry) {
  std::vector<Bytes> items = {
      intItem(0x01, entry.fileNumber, 4),
      textItem(0x02, entry.name),
      textItem(0x03, "TXT"),
      intItem(0x04, entry.size, 4),
      intItem(0x05, entry.uploadTime - 3600, 4),
      intItem(0x07, 0, 1),
      intItem(0x08, 0, 1),
      intItem(0x09, 0x1234, 2),
      intItem(0x0B, 180, 2),
      textItem(0x10, entry.source),
      textItem(0x11, entry.source),
      intItem(0x12, entry.uploadTime, 4),
      textItem(0x14, entry.destination),
      textItem(0x22, entry.title),
  };
  return header(items);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_directory_sample <output>\n", stderr);
    return 1;
  }
  const Entry entries[] = {
      {0x1a2d, "KEPS15", 18250, "WB6DNO", "SATS@AMSAT", 671201400, "Keplerian elements, week 15"},
      {0x1a2b, "NEWS0408", 2316, "G4KLX", "ALL", 671085000, "Club news for April"},
      {0x1a2c, "NET0409", 912, "VK2XYZ", "VK", 671150000, "Net tonight on the evening pass"},
      {0x0000, "DRAFT", 120, "N0CALL", "ALL", 671160000, "Draft without a file number"},
      {0x1a2b, "NEWS0408", 2410, "G4KLX", "ALL", 671210000, "Club news for April, corrected"},
  };
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  for (const Entry& entry : entries) {
    Bytes bytes = directoryHeader(entry);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
