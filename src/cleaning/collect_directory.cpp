#include "cleaning/collect_directory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "files/exit_status.h"
#include "files/messages.h"
#include "header/header_walker.h"
#include "header/item_catalogue.h"

namespace {

// No header with a number passes its check in fewer bytes: the signature, a File-number item of
// one byte, a Header-checksum item and the terminator. It bounds the count of entries.
constexpr std::size_t SMALLEST_NUMBERED_HEADER = 12;
constexpr std::size_t FIRST_ROOM = std::size_t{64} * 1024; // for a source that cannot tell its size

// Reads the source to its end into headers.file: one read of the whole when expectedSize is
// right, the buffer doubled only when the source holds more. The room past expectedSize is where
// the read that meets the end of the file goes. Returns 0 or the errno of a failed read.
int readWhole(ByteSource& source, std::size_t expectedSize, DirectoryHeaders& headers) {
  std::size_t room = std::max(expectedSize + 1, expectedSize == 0 ? FIRST_ROOM : 1);
  headers.file = takeFileMemory(room);
  std::size_t filled = 0;
  for (;;) {
    if (filled == room) {
      FileMemory larger = takeFileMemory(room * 2);
      std::memcpy(larger.get(), headers.file.get(), filled);
      headers.file = std::move(larger);
      room *= 2;
    }
    ssize_t count = source.readBlock(headers.file.get() + filled, room - filled);
    if (count < 0) {
      return errno != 0 ? errno : EIO; // a failure must never pass for the end of the file
    }
    if (count == 0) {
      headers.fileSize = filled;
      return 0;
    }
    filled += static_cast<std::size_t>(count);
  }
}

template <typename Entry>
int collectHeaders(DirectoryHeaders& headers, std::vector<Entry>& entries, const char* name,
                   std::FILE* err) {
  entries.reserve(headers.fileSize / SMALLEST_NUMBERED_HEADER + 1);
  ByteReader input(headers.bytes());
  HeaderWalker walker(input);
  for (;;) {
    std::size_t start = input.position();
    std::uint32_t fileNumber = 0; // stays 0 when the header has no File-number item
    HeaderStep end = walker.wholeHeader(ID_FILE_NUMBER, fileNumber);
    // Only the end of the file, also right after a first 0xAA, ends a directory file.
    if (end == HeaderStep::EndOfFile) {
      headers.dropsNothing = headers.dropsNothing && start == headers.fileSize;
      break;
    }
    if (end == HeaderStep::NoSignature) {
      reportNoHeader(err, name);
      return STATUS_BAD_HEADER;
    }
    if (!walker.reading().passes()) {
      warnHeaderChecksum(err, name, walker.reading().headerSum);
      return STATUS_BAD_HEADER;
    }
    // Written back, a header without its end would swallow the header after it.
    if (end == HeaderStep::CutShort) {
      std::fprintf(err, "%s: incomplete Pacsat File Header\n", name);
      return STATUS_BAD_HEADER;
    }
    if (fileNumber == 0) {
      headers.dropsNothing = false;
      continue;
    }
    entries.push_back({fileNumber, static_cast<decltype(Entry::offset)>(start)});
  }
  return STATUS_OK;
}

int collect(ByteSource& source, const char* name, std::FILE* err, std::size_t expectedSize,
            DirectoryCollection& collection) {
  DirectoryHeaders& headers = collection.headers;
  if (int error = readWhole(source, expectedSize, headers); error != 0) {
    reportSystemError(err, name, error);
    return STATUS_READ_FAILED;
  }
  int status = headers.fileSize <= std::numeric_limits<std::uint32_t>::max()
                   ? collectHeaders(headers, headers.entries, name, err)
                   : collectHeaders(headers, headers.wideEntries, name, err);
  if (status == STATUS_OK) {
    collection.unchanged = headers.keepLastOfEachNumber();
  }
  return status;
}

} // namespace

DirectoryCollection collectDirectory(ByteSource& source, const char* name, Console console,
                                     std::size_t expectedSize) {
  DirectoryCollection collection;
  try {
    collection.status = collect(source, name, console.err, expectedSize, collection);
  } catch (const std::bad_alloc&) {
    collection.headers = {};
    std::fputs("Out of memory!\n", console.err);
    collection.status = STATUS_OUT_OF_MEMORY;
  }
  return collection;
}
