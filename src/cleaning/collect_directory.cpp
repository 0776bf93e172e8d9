#include "cleaning/collect_directory.h"

#include <algorithm>
#include <array>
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

// The first bytes of a file, read before the whole of it, so that a file that is no directory
// file is refused at once and without taking memory for it. A page of them, so that the rest is
// still read to a page's start, which the kernel fills fastest.
struct FileStart {
  std::array<unsigned char, 4096> bytes;
  std::size_t length = 0; // less than a page only for a shorter file

  // Empty, a lone 0xAA, or the signature: what a directory file may begin with.
  bool mayBeDirectory() const {
    return (length == 0 || bytes[0] == 0xAA) && (length < 2 || bytes[1] == 0x55);
  }
};

// Returns 0 or the errno of a failed read.
int readStart(ByteSource& source, FileStart& start) {
  while (start.length < start.bytes.size()) {
    ssize_t count =
        source.readBlock(start.bytes.data() + start.length, start.bytes.size() - start.length);
    if (count < 0) {
      return errno != 0 ? errno : EIO; // a failure must never pass for the end of the file
    }
    if (count == 0) {
      break;
    }
    start.length += static_cast<std::size_t>(count);
  }
  return 0;
}

// Reads the rest of the source after start into headers.file: one read of the whole when
// expectedSize is right, the buffer doubled only when the source holds more. The room past
// expectedSize is where the read that meets the end of the file goes. Returns 0 or the errno of a
// failed read.
int readWhole(ByteSource& source, const FileStart& start, std::size_t expectedSize,
              DirectoryHeaders& headers) {
  // A file that has grown since its size was taken may hold more than expectedSize already.
  std::size_t room =
      std::max({expectedSize + 1, start.length + 1, expectedSize == 0 ? FIRST_ROOM : 1});
  headers.file = takeFileMemory(room);
  std::memcpy(headers.file.get(), start.bytes.data(), start.length);
  std::size_t filled = start.length;
  for (;;) {
    if (filled == room) {
      FileMemory larger = takeFileMemory(room * 2);
      std::memcpy(larger.get(), headers.file.get(), filled);
      headers.file = std::move(larger);
      room *= 2;
    }
    ssize_t count = source.readBlock(headers.file.get() + filled, room - filled);
    if (count < 0) {
      return errno != 0 ? errno : EIO;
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
  FileStart start;
  int error = readStart(source, start);
  if (error == 0 && !start.mayBeDirectory()) {
    return refuse(HeaderFault::NoSignature, headers, name, err);
  }
  if (error == 0) {
    error = readWhole(source, start, expectedSize, headers);
  }
  if (error != 0) {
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
