#pragma once

/// @file
/// Reading headers one after another, and the bytes after them, from a file, a source of blocks
/// or bytes in memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <sys/types.h>

#include "pfh/bytes.h"
#include "pfh/export.h"
#include "pfh/header.h"

namespace pfh {

/// Where a Reader takes its bytes from, a block per call. A program implements it to read from
/// anything that is not a file descriptor.
class PFH_API ByteSource {
public:
  virtual ~ByteSource();
  /// Reads up to size bytes into buffer: how many came, 0 at the end, or -1 with errno telling
  /// why the read failed.
  [[nodiscard]] virtual ssize_t readBlock(unsigned char* buffer, std::size_t size) = 0;
  /// The number of bytes the source holds, when it can tell (a regular file can).
  [[nodiscard]] virtual std::optional<std::uint64_t> knownSize() const;
};

/// Reads an open file descriptor with read(2), made again when a signal interrupts it. Does not
/// own the descriptor. A program that wants more of its file holds one rather than deriving
/// from it.
class PFH_API DescriptorSource final : public ByteSource {
public:
  /// Reads descriptor, which stays the caller's to close.
  explicit DescriptorSource(int descriptor);

  [[nodiscard]] ssize_t readBlock(unsigned char* buffer, std::size_t size) override;
  /// The size of a regular file; none for a pipe, a device or a terminal.
  [[nodiscard]] std::optional<std::uint64_t> knownSize() const override;
  /// The descriptor it reads.
  [[nodiscard]] int descriptor() const;

private:
  int descriptor_;
};

/// Told of a header's items as the reader's walk passes over them, so that a program that needs
/// a few items of each header takes them in the walk that finds the header's end, not in a
/// second one. wanted's bit n asks for the items whose number's low six bits are n: item() is
/// called for those and only those, in the header's order; the terminator is no item. A later
/// 1.x adds no virtual function to it.
class PFH_API ItemVisitor {
public:
  /// A visitor of the items that wanted's bits ask for.
  explicit ItemVisitor(std::uint64_t wanted) : wanted_(wanted) {}
  /// A copy asks for the same items.
  ItemVisitor(const ItemVisitor&) = default;
  /// A copy asks for the same items.
  ItemVisitor& operator=(const ItemVisitor&) = default;
  virtual ~ItemVisitor();

  /// The bits of the items asked for.
  std::uint64_t wanted() const { return wanted_; }
  /// Before a header's first item; again when the walk of the same header begins anew, its
  /// bytes having moved: what was taken of the items before is to be forgotten.
  virtual void headerStarts() = 0;
  /// An item, its value valid as a view of the header would be.
  virtual void item(const Item& item) = 0;

private:
  std::uint64_t wanted_;
};

/// What one read of the bytes after a header met.
///
/// The values are stable for good; a later 1.x may add kinds after the last one, which a
/// program should treat as a ReadError.
enum class BlockKind {
  Bytes,     ///< bytes came
  EndOfFile, ///< no byte is left
  ReadError, ///< a read failed
};

/// A block of the bytes after a header: for Bytes, the bytes, valid until the reader's next
/// call and never to be changed (the bytes in memory a reader reads are the caller's, and may
/// be read-only); for ReadError, the errno of the failed read. Its three fields are all a block
/// will ever hold.
struct Block {
  BlockKind kind = BlockKind::EndOfFile; ///< what the read met
  std::span<const unsigned char> bytes;  ///< for Bytes, the bytes that came
  int error = 0;                         ///< for ReadError, the errno of the failed read
};

/// Reads headers one after another from a file descriptor, a ByteSource or bytes in memory, as
/// a file with a body or a directory file of headers needs: next() steps from header to header,
/// and nextBlock() hands out the bytes after the last one, a body, a block at a time. The input
/// is read in large blocks; a header is walked in place in the reader's buffer, which grows for
/// a header longer than it (a header may have any number of items).
///
/// After a ReadError every further call meets the same error: nothing more is read. A view or a
/// block handed out is valid until the next call to next(), skipToSignature() or nextBlock().
/// Not for use by two threads at once; separate readers share nothing. A reader that needs more
/// memory than there is throws std::bad_alloc; nothing else is thrown.
class PFH_API Reader {
public:
  /// Reads the descriptor, which the reader does not own and leaves open.
  explicit Reader(int descriptor);
  /// Reads source, which must outlive the reader.
  explicit Reader(ByteSource& source);
  /// Reads bytes in memory in place, without copying or changing them (they may be read-only):
  /// their end is the end of the input. Blocks from nextBlock() are parts of them. The bytes
  /// must outlive the reader.
  explicit Reader(ByteView bytes);
  /// Refused: the reader would read a temporary that is gone once the reader is made.
  // A Reader is no byte range, so this hides no move.
  // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
  template <TemporaryBytes Range> explicit Reader(Range&& bytes) = delete;
  ~Reader();
  /// Takes over what other read; other may then only be destroyed or assigned to.
  Reader(Reader&& other) noexcept;
  /// Takes over what other read.
  Reader& operator=(Reader&& other) noexcept;

  /// The next header, from where the last step (or block) ended.
  [[nodiscard]] Step next();
  /// The same, the visitor told of the header's items as they are walked over.
  [[nodiscard]] Step next(ItemVisitor& visitor);
  /// After StrayBytes, passes over the bytes up to the next signature (AA 55) or the end of the
  /// input, so that next() goes on from there: how many bytes it passed over. Nothing is passed
  /// over at a signature. A read error stops it where it came, and the next call meets it.
  [[nodiscard]] std::uint64_t skipToSignature();
  /// The bytes after the last header read, up to the end of the input: all that is buffered,
  /// else the next read's. After Bytes comes Bytes again or the end.
  [[nodiscard]] Block nextBlock();
  /// Reads blocks of size bytes from the next read on: a body is copied fastest in larger blocks
  /// than it is shown in. A size below 4096 bytes, 0 included, is taken as 4096.
  void useBlocksOf(std::size_t size);
  /// The offset from the start of the input of the first byte not yet handed out.
  [[nodiscard]] std::uint64_t position() const;
  /// The size of the input when its source can tell.
  [[nodiscard]] std::optional<std::uint64_t> knownSize() const;

private:
  struct PFH_LOCAL State;
  std::unique_ptr<State> state_;
};

/// Where a walk of a part of a directory file may begin, so that parts are walked at once: the
/// first place at or after from, and before limit, where one header's end (00 00 00) meets the
/// next one's signature (AA 55); limit when there is none. The bytes looked at start 3 before
/// from and end with the signature that would begin at limit, or with bytes. A header may hold the
/// same bytes: a part's walk is the file's own only when it began where the walk of the part before
/// it ended. Since 1.2.
[[nodiscard]] PFH_API std::size_t firstHeaderSeam(std::span<const unsigned char> bytes,
                                                  std::size_t from, std::size_t limit);

} // namespace pfh
