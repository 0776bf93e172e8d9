#pragma once

#include <cstdio>
#include <utility>

#include "pfh/reader.h"

// An input opened for reading with read(2), closed when it goes; outputs are closed by hand,
// since their close can fail. The library's reader of a descriptor does the reads.
class InputFile : public pfh::ByteSource {
public:
  InputFile() = default;
  explicit InputFile(int descriptor) : source_(descriptor) {}
  InputFile(InputFile&& other) noexcept
      : source_(std::exchange(other.source_, pfh::DescriptorSource(-1))) {}
  InputFile& operator=(InputFile&&) = delete;
  ~InputFile() override { close(); }

  ssize_t readBlock(unsigned char* buffer, std::size_t size) override {
    return source_.readBlock(buffer, size);
  }
  std::optional<std::uint64_t> knownSize() const override { return source_.knownSize(); }
  int descriptor() const { return source_.descriptor(); }
  explicit operator bool() const { return descriptor() >= 0; }
  // Only read, so nothing of it can be lost at the close.
  void close();
  bool isRegular() const;

private:
  pfh::DescriptorSource source_{-1};
};

enum class InputWait {
  AsAReader, // a FIFO's open waits for its writer, as any reader's does
  NotAtAll,  // opened without waiting, for a mode that takes only regular files
};

// What the open asks of the file it opened.
enum class InputCheck {
  Whole,     // refuses a directory with EISDIR and advises a large file's read-ahead
  Unchecked, // neither, one call fewer a file: for a listing of many files that reads a header
             // of each; a directory then fails at its first read, with EISDIR
};

// Opens a file, a pipe, a FIFO, a socket or a device for reading bytes as a stream. A directory
// is refused with EISDIR, since reading one would only fail later, unless check is Unchecked.
// Closed (false) on failure, errno telling why.
InputFile openInput(const char* name, InputWait wait = InputWait::AsAReader,
                    InputCheck check = InputCheck::Whole);

// True when name exists and is the very file that descriptor reads (same device and inode).
bool isSameFile(int descriptor, const char* name);
