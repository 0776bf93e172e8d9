#include "cleaning/collect_directory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "files/block_output.h"
#include "files/exit_status.h"
#include "files/messages.h"

namespace {

constexpr std::size_t FIRST_ROOM = std::size_t{64} * 1024; // for a source that cannot tell its size

// Reads the source to its end into file: one read of the whole when expectedSize is right, the
// buffer doubled only when the source holds more. The room past expectedSize is where the read
// that meets the end of the file goes. Returns 0 or the errno of a failed read.
int readWhole(pfh::ByteSource& source, std::size_t expectedSize, FileMemory& file,
              std::size_t& fileSize) {
  std::size_t room = std::max(expectedSize + 1, expectedSize == 0 ? FIRST_ROOM : 1);
  file = takeFileMemory(room);
  std::size_t filled = 0;
  for (;;) {
    if (filled == room) {
      FileMemory larger = takeFileMemory(room * 2);
      std::memcpy(larger.get(), file.get(), filled);
      file = std::move(larger);
      room *= 2;
    }
    ssize_t count = source.readBlock(file.get() + filled, room - filled);
    if (count < 0) {
      return errno != 0 ? errno : EIO; // a failure must never pass for the end of the file
    }
    if (count == 0) {
      fileSize = filled;
      return 0;
    }
    filled += static_cast<std::size_t>(count);
  }
}

// Reports why the file cannot be cleaned.
int refuse(const pfh::DirectoryCleaning& cleaning, const char* name, std::FILE* err) {
  switch (cleaning.fault()) {
  case pfh::DirectoryFault::StrayBytes:
    reportNoHeader(err, name);
    break;
  case pfh::DirectoryFault::FailedCheck:
    warnHeaderChecksum(err, name, cleaning.faultySum());
    break;
  case pfh::DirectoryFault::CutShort:
    std::fprintf(err, "%s: incomplete Pacsat File Header\n", name);
    break;
  case pfh::DirectoryFault::None:
    return STATUS_OK;
  }
  return STATUS_BAD_HEADER;
}

int collect(pfh::ByteSource& source, const char* name, std::FILE* err, std::size_t expectedSize,
            DirectoryCollection& collection) {
  std::size_t fileSize = 0;
  if (int error = readWhole(source, expectedSize, collection.file, fileSize); error != 0) {
    reportSystemError(err, name, error);
    return STATUS_READ_FAILED;
  }
  collection.cleaning.emplace(std::span<const unsigned char>(collection.file.get(), fileSize));
  return refuse(*collection.cleaning, name, err);
}

} // namespace

DirectoryCollection collectDirectory(pfh::ByteSource& source, const char* name, Console console,
                                     std::size_t expectedSize) {
  DirectoryCollection collection;
  try {
    collection.status = collect(source, name, console.err, expectedSize, collection);
  } catch (const std::bad_alloc&) {
    collection.cleaning.reset();
    collection.file.reset();
    reportOutOfMemory(console.err);
    collection.status = STATUS_OUT_OF_MEMORY;
  }
  return collection;
}

bool writeCleaned(pfh::DirectoryCleaning& cleaning, ByteSink& out) {
  BlockOutput blocks(out);
  return cleaning.writeCleaned([&blocks](std::span<const unsigned char> headers) {
    return blocks.put(headers);
  }) && blocks.flush();
}
