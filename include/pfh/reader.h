#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <sys/types.h>

#include "pfh/export.h"
#include "pfh/header.h"

namespace pfh {

// Where a Reader takes its bytes from, a block per call. A program implements it to read from
// anything that is not a file descriptor.
class PFH_API ByteSource {
public:
  virtual ~ByteSource();
  // Reads up to size bytes into buffer: how many came, 0 at the end, or -1 with errno telling
  // why the read failed.
  virtual ssize_t readBlock(unsigned char* buffer, std::size_t size) = 0;
  // The number of bytes the source holds, when it can tell (a regular file can).
  virtual std::optional<std::uint64_t> knownSize() const;
};

// Reads an open file descriptor with read(2), made again when a signal interrupts it. Does not
// own the descriptor.
class PFH_API DescriptorSource : public ByteSource {
public:
  explicit DescriptorSource(int descriptor) : descriptor_(descriptor) {}

  ssize_t readBlock(unsigned char* buffer, std::size_t size) override;
  // The size of a regular file; none for a pipe, a device or a terminal.
  std::optional<std::uint64_t> knownSize() const override;
  int descriptor() const { return descriptor_; }

protected:
  int descriptor_;
};

// Told of a header's items as the reader's walk passes over them, so that a program that needs a
// few items of each header takes them in the walk that finds the header's end, not in a second
// one. wanted's bit n asks for the items whose number's low six bits are n: item() is called for
// those and only those, in the header's order; the terminator is no item.
class PFH_API ItemVisitor {
public:
  explicit ItemVisitor(std::uint64_t wanted) : wanted_(wanted) {}
  ItemVisitor(const ItemVisitor&) = default;
  ItemVisitor& operator=(const ItemVisitor&) = default;
  virtual ~ItemVisitor();

  std::uint64_t wanted() const { return wanted_; }
  // Before a header's first item; again when the walk of the same header begins anew, its bytes
  // having moved: what was taken of the items before is to be forgotten.
  virtual void headerStarts() = 0;
  // An item, its value valid as a view of the header would be.
  virtual void item(const Item& item) = 0;

private:
  std::uint64_t wanted_;
};

// What one read of the bytes after a header met.
enum class BlockKind {
  Bytes,     // bytes came
  EndOfFile, // no byte is left
  ReadError, // a read failed
};

// A block of the bytes after a header: for Bytes, the bytes, which are the caller's to read and
// change until the reader's next call; for ReadError, the errno of the failed read.
struct Block {
  BlockKind kind = BlockKind::EndOfFile;
  std::span<unsigned char> bytes;
  int error = 0;
};

// Reads headers one after another from a file descriptor, a ByteSource or bytes in memory, as
// a file with a body or a directory file of headers needs: next() steps from header to header,
// and nextBlock() hands out the bytes after the last one, a body, a block at a time. The input
// is read in large blocks; a header is walked in place in the reader's buffer, which grows for
// a header longer than it (a header may have any number of items).
//
// After a ReadError every further call meets the same error: nothing more is read. A view or a
// block handed out is valid until the next call to next() or nextBlock(). Not for use by two
// threads at once; separate readers share nothing.
class PFH_API Reader {
public:
  // Reads the descriptor, which the reader does not own and leaves open.
  explicit Reader(int descriptor);
  // Reads source, which must outlive the reader.
  explicit Reader(ByteSource& source);
  // Reads bytes in memory in place, without copying them: their end is the end of the input.
  // Blocks from nextBlock() are parts of them. The bytes must outlive the reader.
  explicit Reader(std::span<unsigned char> bytes);
  ~Reader();
  Reader(Reader&&) noexcept;
  Reader& operator=(Reader&&) noexcept;

  // The next header, from where the last step (or block) ended.
  Step next();
  // The same, the visitor told of the header's items as they are walked over.
  Step next(ItemVisitor& visitor);
  // The bytes after the last header read, up to the end of the input: all that is buffered,
  // else the next read's. After Bytes comes Bytes again or the end.
  Block nextBlock();
  // Reads blocks of size bytes from the next read on: a body is copied fastest in larger blocks
  // than it is shown in.
  void useBlocksOf(std::size_t size);
  // The offset from the start of the input of the first byte not yet handed out.
  std::uint64_t position() const;
  // The size of the input when its source can tell.
  std::optional<std::uint64_t> knownSize() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

} // namespace pfh
