#pragma once

/// @file
/// The rules that keep a directory file of headers in order.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "pfh/bytes.h"
#include "pfh/export.h"

namespace pfh {

// The rules that keep a directory file (headers only, one after another) in order: one header
// per file number, the last one in the file for each number, in ascending unsigned order of the
// number, without the headers numbered 0 or without a File-number item. A file with any fault
// (stray bytes between headers, a header failing its checksum, a header cut short) is not to be
// cleaned at all.

/// Why a directory file must be left as it is.
///
/// The values are stable for good; a later 1.x may add faults after the last one. A switch over
/// them should have a default that leaves the file as it is.
enum class DirectoryFault {
  None,        ///< the file may be cleaned
  StrayBytes,  ///< bytes after the last sound header do not start a header
  FailedCheck, ///< a header's checksum does not match
  CutShort,    ///< the file ends inside a header
};

/// Whether a directory file may be cleaned and, when not, why and where. Its three fields are
/// all a verdict will ever hold.
struct DirectoryVerdict {
  DirectoryFault fault = DirectoryFault::None; ///< what stops the cleaning; None when nothing
  std::uint64_t offset = 0;    ///< where the header at fault or the stray bytes start
  std::uint16_t faultySum = 0; ///< FailedCheck: the checksum the faulty header's bytes give
};

/// One header that cleaning keeps: its file number and where its bytes lie in the file. Its
/// three fields are all it will ever hold.
struct KeptHeader {
  std::uint32_t fileNumber = 0; ///< its File-number item's integer
  std::uint64_t offset = 0;     ///< of its first signature byte
  std::uint64_t length = 0;     ///< its length in bytes
};

/// Why cleaning leaves bytes of a directory file out. New reasons may come in a later 1.x: a
/// switch over one needs a default.
enum class DropReason : std::uint8_t {
  Unnumbered = 0,    ///< a header numbered 0 or without a File-number item
  Superseded = 1,    ///< a later header has the same file number
  TrailingBytes = 2, ///< bytes after the last header that start no header, a lone 0xAA
};

/// Bytes that cleaning leaves out: a header, or the trailing bytes.
struct DroppedHeader {
  DropReason reason = DropReason::Unnumbered; ///< why it is left out
  std::uint32_t fileNumber = 0;               ///< 0 for Unnumbered and TrailingBytes
  std::uint64_t offset = 0;                   ///< of its first byte
  std::uint64_t length = 0;                   ///< in bytes
};

/// What cleaning does to a file: the kept headers in the cleaned order, the dropped ones in the
/// file's order.
struct CleaningPlan {
  std::vector<KeptHeader> kept;       ///< in the cleaned order
  std::vector<DroppedHeader> dropped; ///< in the file's order
};

/// Runs task(0) to task(count - 1), each once, in any order and as many at once as it likes,
/// and returns when all have returned. The tasks throw nothing, and none touches what another
/// writes: a program's own threads can run them.
using PartsRunner =
    std::function<void(std::size_t count, const std::function<void(std::size_t part)>& task)>;

/// Where a part of the cleaned file goes: its bytes and their place in the cleaned file. Called
/// from the tasks of a PartsRunner, so perhaps from several threads at once; false when they
/// could not be written.
using CleanedPartWriter =
    std::function<bool(std::uint64_t offset, std::span<const unsigned char> bytes)>;

/// The rules applied to the bytes of a directory file: the verdict at once, the cleaned file's
/// bytes on demand. The bytes are not copied and must outlive it. Holds entries for at most a
/// quarter of the file's size: a file of more headers than that is gathered a range of numbers
/// at a time, walking the bytes again for each. The constructor, writeCleaned(), plan() and
/// keptHeaders() throw std::bad_alloc without memory for them; nothing else is thrown.
class PFH_API DirectoryCleaning {
public:
  /// Checks the bytes of a directory file, which must outlive it.
  explicit DirectoryCleaning(ByteView directory);
  /// Refused: the bytes would be a temporary, gone once the cleaning is made.
  // A DirectoryCleaning is no byte range, so this hides no move.
  // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
  template <TemporaryBytes Range> explicit DirectoryCleaning(Range&& directory) = delete;
  /// The same, the file walked in parts that run runs at once; the verdict and all else as
  /// from the constructor above. Since 1.2.
  DirectoryCleaning(ByteView directory, const PartsRunner& run);
  /// Refused: the bytes would be a temporary.
  // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
  template <TemporaryBytes Range> DirectoryCleaning(Range&& directory, const PartsRunner&) = delete;
  ~DirectoryCleaning();
  /// Takes over other's rules and bytes; other may then only be destroyed or assigned to.
  DirectoryCleaning(DirectoryCleaning&& other) noexcept;
  /// Takes over other's rules and bytes.
  DirectoryCleaning& operator=(DirectoryCleaning&& other) noexcept;

  /// What stops the cleaning, with where and the sum; a fault of None when the file can be
  /// cleaned.
  [[nodiscard]] DirectoryVerdict verdict() const;
  /// No fault, and the cleaned file would hold exactly the bytes the file holds.
  [[nodiscard]] bool alreadyClean() const;

  /// Without a fault: hands the cleaned file's bytes to write in order, a run of kept headers
  /// that lie one after another in the file in one call. Stops when write returns false, and
  /// returns false then. The spans point into the directory's bytes.
  [[nodiscard]] bool writeCleaned(const std::function<bool(std::span<const unsigned char>)>& write);
  /// Without a fault: the cleaned file's bytes, the same as writeCleaned() gives, gathered in
  /// parts that run runs at once, each piece handed to write with its place in the cleaned file.
  /// The pieces cover the cleaned file once each, in no set order. Stops, and returns false,
  /// once write has returned false, or where the bytes no longer hold the headers the check
  /// found. Since 1.2.
  [[nodiscard]] bool writeCleanedInParts(const CleanedPartWriter& write, const PartsRunner& run);
  /// Without a fault: what cleaning keeps and what it leaves out, from one walk of the file,
  /// all at once (for a program that reports what a cleaning would do); empty with a fault.
  [[nodiscard]] CleaningPlan plan() const;

  /// How many ranges of numbers writeCleaned() gathers in turn, each by a walk of its own; 0
  /// when the kept headers are held all at once. From 1.1, which programs may call.
  [[nodiscard]] std::size_t rangesToWrite() const;
  /// Without a fault: the kept headers in the cleaned order, all at once: plan()'s kept
  /// headers. From 1.1, which programs may call.
  [[nodiscard]] std::vector<KeptHeader> keptHeaders();

private:
  struct PFH_LOCAL State;
  std::unique_ptr<State> state_;
};

} // namespace pfh
