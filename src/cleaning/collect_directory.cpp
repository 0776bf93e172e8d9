#include "cleaning/collect_directory.h"

#include <iterator>
#include <new>

#include "files/exit_status.h"
#include "files/messages.h"
#include "header/item_catalogue.h"
#include "header/item_reader.h"

namespace {

struct CollectedHeader {
  ItemResult end = ItemResult::Terminator; // or CutShort when the file ended inside it
  HeaderReading reading;
  std::uint32_t fileNumber = 0; // 0 when the header has no File-number item
};

// Reads the items of a header whose signature has been read, appending every byte of them to
// store. item is only room for the item being read.
CollectedHeader collectItems(ByteReader& input, std::vector<unsigned char>& store,
                             HeaderItem& item) {
  CollectedHeader header;
  while ((header.end = readItem(input, header.reading, item)) == ItemResult::Item) {
    // One append for the opening bytes and one for the value, each a single copy.
    const unsigned char opening[] = {static_cast<unsigned char>(item.number & 0xFF),
                                     static_cast<unsigned char>(item.number >> 8), item.length};
    store.insert(store.end(), std::begin(opening), std::end(opening));
    store.insert(store.end(), item.value.begin(), item.value.begin() + item.length);
    if (item.number == ID_FILE_NUMBER) {
      header.fileNumber = item.integer;
    }
  }
  if (header.end == ItemResult::Terminator) {
    store.insert(store.end(), {0, 0, 0});
  }
  return header;
}

int collectHeaders(ByteReader& input, const char* name, std::FILE* err, DirectoryHeaders& headers) {
  HeaderItem item;
  for (;;) {
    std::size_t start = headers.store.size();
    if (!readSignature(input)) {
      // Only the end of the file, also right after a first 0xAA, ends a directory file.
      if (input.metEndOfFile()) {
        break;
      }
      reportNoHeader(err, name);
      return STATUS_BAD_HEADER;
    }
    headers.store.insert(headers.store.end(), {0xAA, 0x55});
    CollectedHeader header = collectItems(input, headers.store, item);
    if (!header.reading.passes()) {
      warnHeaderChecksum(err, name, header.reading.headerSum);
      return STATUS_BAD_HEADER;
    }
    // Written back, a header without its end would swallow the header after it.
    if (header.end == ItemResult::CutShort) {
      std::fprintf(err, "%s: incomplete Pacsat File Header\n", name);
      return STATUS_BAD_HEADER;
    }
    if (header.fileNumber == 0) {
      headers.store.resize(start);
      continue;
    }
    headers.entries.push_back({header.fileNumber, start, headers.store.size() - start});
  }
  headers.keepLastOfEachNumber();
  return STATUS_OK;
}

} // namespace

DirectoryCollection collectDirectory(ByteReader& input, const char* name, Console console,
                                     std::size_t expectedSize) {
  DirectoryCollection collection;
  try {
    collection.headers.store.reserve(expectedSize);
    collection.status = collectHeaders(input, name, console.err, collection.headers);
  } catch (const std::bad_alloc&) {
    collection.headers = {};
    std::fputs("Out of memory!\n", console.err);
    collection.status = STATUS_OUT_OF_MEMORY;
  }
  return collection;
}
