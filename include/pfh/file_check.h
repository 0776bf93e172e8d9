#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pfh/export.h"
#include "pfh/header.h"
#include "pfh/reader.h"

namespace pfh {

/// @file
/// The check of a file with a body, as a receiving station makes it: the signature, a whole
/// header, the header checksum, Body-offset against the header's length, File-size against the
/// file's, and the body checksum, each passed or failed, in one result.

/// One check: whether it was made (an earlier fault can leave nothing to compare), whether it
/// passed, and for the last four what the header says and what the file shows.
struct CheckedValue {
  bool made = false;                     ///< an earlier fault left nothing to compare when false
  bool passes = false;                   ///< the check was made and passed
  bool compared = false;                 ///< expected and computed hold what was compared
  std::optional<std::uint64_t> expected; ///< as the header gives it; none without its item
  std::uint64_t computed = 0;            ///< as the file shows it
};

/// A file read to its end: its first header (copied), the body after it, and the checks.
struct [[nodiscard]] FileCheck {
  StepKind kind = StepKind::EndOfFile; ///< of the step at the start of the file
  std::vector<unsigned char> header;   ///< the header's bytes, as far as they went
  std::uint64_t bodyLength = 0;        ///< the bytes after a whole header
  std::uint16_t bodySum = 0;           ///< their 16-bit sum
  int error = 0; ///< the errno of a read that failed, in the header or the body; 0: none

  CheckedValue signature;      ///< the file starts with a header
  CheckedValue wholeHeader;    ///< the header ends with its terminator
  CheckedValue headerChecksum; ///< Header-checksum against the header's sum
  CheckedValue bodyOffset;     ///< Body-offset against the header's length
  CheckedValue fileSize;       ///< File-size against the file's length
  CheckedValue bodyChecksum;   ///< Body-checksum against the body's sum

  /// Whether the file starts with a header, whole or not.
  bool hasHeader() const { return !header.empty(); }
  /// Whether that header is whole.
  bool whole() const { return kind == StepKind::Header; }
  /// The header's and the body's bytes together.
  std::uint64_t fileLength() const { return header.size() + bodyLength; }
  /// A view of the copy of the header's bytes, valid as long as this.
  HeaderView view() const { return parseHeader(header).header(); }
  /// No read failed and every check that was made passed; a file without a header fails.
  PFH_API bool passes() const;
};

/// Reads the first header from reader, then the rest of the input as its body, and checks them.
/// After a read error (error set) the checks are not to be relied on.
PFH_API FileCheck checkFile(Reader& reader);

} // namespace pfh
