#include "cleaning/collect_directory.h"

#include <iterator>
#include <new>

#include "files/exit_status.h"
#include "files/messages.h"
#include "header/header_walker.h"
#include "header/item_catalogue.h"

namespace {

struct CollectedHeader {
  HeaderStep end = HeaderStep::Whole; // or how else the header ended
  std::uint32_t fileNumber = 0;       // 0 when the header has no File-number item
};

// Reads the items of the header the walker has begun with first, appending every byte of them
// to store.
CollectedHeader collectItems(HeaderWalker& walker, HeaderStep first,
                             std::vector<unsigned char>& store) {
  CollectedHeader header;
  for (header.end = first; header.end == HeaderStep::Item; header.end = walker.next()) {
    const HeaderItem& item = walker.item();
    // One append for the opening bytes and one for the value, each a single copy.
    const unsigned char opening[] = {static_cast<unsigned char>(item.number & 0xFF),
                                     static_cast<unsigned char>(item.number >> 8), item.length};
    store.insert(store.end(), std::begin(opening), std::end(opening));
    store.insert(store.end(), item.value.begin(), item.value.begin() + item.length);
    if (item.number == ID_FILE_NUMBER) {
      header.fileNumber = item.integer;
    }
  }
  if (header.end == HeaderStep::Whole) {
    store.insert(store.end(), {0, 0, 0});
  }
  return header;
}

int collectHeaders(ByteReader& input, const char* name, std::FILE* err, DirectoryHeaders& headers) {
  HeaderWalker walker(input);
  for (;;) {
    std::size_t start = headers.store.size();
    HeaderStep first = walker.next();
    // Only the end of the file, also right after a first 0xAA, ends a directory file.
    if (first == HeaderStep::EndOfFile) {
      break;
    }
    if (first == HeaderStep::NoSignature) {
      reportNoHeader(err, name);
      return STATUS_BAD_HEADER;
    }
    headers.store.insert(headers.store.end(), {0xAA, 0x55});
    CollectedHeader header = collectItems(walker, first, headers.store);
    if (header.end == HeaderStep::ReadError) {
      reportSystemError(err, name, input.error());
      return STATUS_READ_FAILED;
    }
    if (!walker.reading().passes()) {
      warnHeaderChecksum(err, name, walker.reading().headerSum);
      return STATUS_BAD_HEADER;
    }
    // Written back, a header without its end would swallow the header after it.
    if (header.end == HeaderStep::CutShort) {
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
