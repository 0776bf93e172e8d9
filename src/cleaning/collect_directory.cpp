#include "cleaning/collect_directory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

#include "files/block_output.h"
#include "files/exit_status.h"
#include "files/messages.h"
#include "pfh/header.h"

namespace {

constexpr std::size_t FIRST_ROOM = std::size_t{64} * 1024; // for a source that cannot tell its size

// The first bytes of a file, read before the whole of it, so that a file that is no directory
// file is refused at once and without taking memory for it. A page of them, so that the rest is
// still read to a page's start, which the kernel fills fastest.
struct FileStart {
  std::array<unsigned char, 4096> bytes;
  std::size_t length = 0; // less than a page only for a shorter file

  // Empty, a lone 0xAA, or a header's start: what a directory file may begin with.
  bool mayBeDirectory() const {
    return pfh::parseHeader(std::span(bytes).first(length)).kind() != pfh::StepKind::StrayBytes;
  }
};

// Returns 0 or the errno of a failed read.
int readStart(pfh::ByteSource& source, FileStart& start) {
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

// Reads the rest of the source after start into file: one read of the whole when expectedSize
// is right, the buffer doubled only when the source holds more. The room past expectedSize is
// where the read that meets the end of the file goes. Returns 0 or the errno of a failed read.
int readWhole(pfh::ByteSource& source, const FileStart& start, std::size_t expectedSize,
              FileMemory& file, std::size_t& fileSize) {
  // A file that has grown since its size was taken may hold more than expectedSize already.
  std::size_t room =
      std::max({expectedSize + 1, start.length + 1, expectedSize == 0 ? FIRST_ROOM : 1});
  file = takeFileMemory(room);
  std::memcpy(file.get(), start.bytes.data(), start.length);
  std::size_t filled = start.length;
  for (;;) {
    if (filled == room) {
      FileMemory larger = takeFileMemory(room * 2);
      std::memcpy(larger.get(), file.get(), filled);
      file = std::move(larger);
      room *= 2;
    }
    ssize_t count = source.readBlock(file.get() + filled, room - filled);
    if (count < 0) {
      return errno != 0 ? errno : EIO;
    }
    if (count == 0) {
      fileSize = filled;
      return 0;
    }
    filled += static_cast<std::size_t>(count);
  }
}

// Reports why the file cannot be cleaned.
int refuse(const pfh::DirectoryVerdict& verdict, const char* name, std::FILE* err) {
  switch (verdict.fault) {
  case pfh::DirectoryFault::StrayBytes:
    reportNoHeader(err, name);
    break;
  case pfh::DirectoryFault::FailedCheck:
    warnHeaderChecksum(err, name, verdict.faultySum);
    break;
  case pfh::DirectoryFault::CutShort:
    std::fprintf(err, "%s: incomplete Pacsat File Header\n", shownName(err, name).c_str());
    break;
  case pfh::DirectoryFault::None:
    return STATUS_OK;
  }
  return STATUS_BAD_HEADER;
}

int collect(pfh::ByteSource& source, const char* name, std::FILE* err, std::size_t expectedSize,
            DamagedFile damage, const pfh::PartsRunner* inParts, DirectoryCollection& collection) {
  FileStart start;
  int error = readStart(source, start);
  if (error == 0 && !start.mayBeDirectory()) {
    return refuse({.fault = pfh::DirectoryFault::StrayBytes}, name, err);
  }
  std::size_t fileSize = 0;
  if (error == 0) {
    error = readWhole(source, start, expectedSize, collection.file, fileSize);
  }
  if (error != 0) {
    reportSystemError(err, name, error);
    return STATUS_READ_FAILED;
  }
  collection.size = fileSize;
  std::span<const unsigned char> bytes(collection.file.get(), fileSize);
  if (inParts != nullptr) {
    collection.cleaning.emplace(bytes, *inParts);
  } else {
    collection.cleaning.emplace(bytes);
  }
  return damage == DamagedFile::Refused ? refuse(collection.cleaning->verdict(), name, err)
                                        : STATUS_OK;
}

} // namespace

DirectoryCollection collectDirectory(pfh::ByteSource& source, const char* name, Console console,
                                     std::size_t expectedSize, DamagedFile damage,
                                     const pfh::PartsRunner* inParts) {
  DirectoryCollection collection;
  try {
    collection.status =
        collect(source, name, console.err, expectedSize, damage, inParts, collection);
  } catch (const std::bad_alloc&) {
    collection.cleaning.reset();
    collection.file.reset();
    reportOutOfMemory(console.err);
    collection.status = STATUS_OUT_OF_MEMORY;
  }
  return collection;
}

bool writeCleaned(pfh::DirectoryCleaning& cleaning, ByteSink& out,
                  const pfh::PartsRunner* inParts) {
  if (inParts != nullptr) {
    // The first failure's errno, kept from the thread that met it.
    std::atomic<int> failure = 0;
    if (cleaning.writeCleanedInParts(
            [&out, &failure](std::uint64_t offset, std::span<const unsigned char> bytes) {
              if (out.writeAt(offset, bytes)) {
                return true;
              }
              int none = 0;
              failure.compare_exchange_strong(none, errno != 0 ? errno : EIO);
              return false;
            },
            *inParts)) {
      return true;
    }
    errno = failure.load();
    return false;
  }
  BlockOutput blocks(out);
  return cleaning.writeCleaned([&blocks](std::span<const unsigned char> headers) {
    return blocks.put(headers);
  }) && blocks.flush();
}
