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

// Reports why the file cannot be cleaned.
int refuse(HeaderFault fault, const DirectoryHeaders& headers, const char* name, std::FILE* err) {
  switch (fault) {
  case HeaderFault::NoSignature:
    reportNoHeader(err, name);
    break;
  case HeaderFault::FailedCheck:
    warnHeaderChecksum(err, name, headers.faultySum);
    break;
  case HeaderFault::CutShort:
    std::fprintf(err, "%s: incomplete Pacsat File Header\n", name);
    break;
  case HeaderFault::None:
    return STATUS_OK;
  }
  return STATUS_BAD_HEADER;
}

int collect(ByteSource& source, const char* name, std::FILE* err, std::size_t expectedSize,
            DirectoryCollection& collection) {
  DirectoryHeaders& headers = collection.headers;
  if (int error = readWhole(source, expectedSize, headers); error != 0) {
    reportSystemError(err, name, error);
    return STATUS_READ_FAILED;
  }
  std::size_t limit = headers.entryLimit();
  NumberCount count;
  if (int status = refuse(headers.collect(NumberRange{}, limit, &count), headers, name, err);
      status != STATUS_OK) {
    return status;
  }
  collection.unchanged = headers.numbersRise && headers.dropsNothing;
  if (count.total() <= limit) {
    headers.keepLastOfEachNumber();
  } else {
    // Too many headers to hold entries for at once: written back a range of numbers at a time.
    headers.ranges = count.rangesOfAtMost(limit);
  }
  return STATUS_OK;
}

} // namespace

DirectoryCollection collectDirectory(ByteSource& source, const char* name, Console console,
                                     std::size_t expectedSize) {
  DirectoryCollection collection;
  try {
    collection.status = collect(source, name, console.err, expectedSize, collection);
  } catch (const std::bad_alloc&) {
    collection.headers = {};
    reportOutOfMemory(console.err);
    collection.status = STATUS_OUT_OF_MEMORY;
  }
  return collection;
}
