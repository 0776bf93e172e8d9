#pragma once

// What the binding asks of libpfh, each in one small function over its public interface, so
// that the module itself (binding.cpp) deals in Python alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <pfh/pfh.h>

namespace pfh_python {

using Bytes = std::vector<unsigned char>;

// A header copied out of what it was read from, with what the library read of it: it keeps no
// view into memory it does not own.
struct OwnedHeader {
  Bytes bytes;
  bool whole = true; // ended by its terminator, not cut short
  std::uint16_t computedSum = 0;
  std::optional<std::uint16_t> expectedSum;
  std::optional<std::uint16_t> bodyChecksum;
  std::optional<std::uint32_t> fileNumber;

  bool passes() const { return expectedSum == computedSum; }
  // The items, read again from the copy: valid as long as the copy.
  pfh::HeaderView view() const;

  // Where each item's value lies in the bytes, in the order the items come: found at the first
  // question, for a header that is read item by item.
  struct ItemPlace {
    std::uint16_t number = 0;
    std::uint32_t offset = 0;
    std::uint8_t length = 0;
  };
  const std::vector<ItemPlace>& places() const;

private:
  mutable std::optional<std::vector<ItemPlace>> places_;
};

OwnedHeader ownHeader(const pfh::HeaderView& view, bool whole);

// One step over the headers of an input, with where it started.
struct Found {
  pfh::StepKind kind = pfh::StepKind::EndOfFile;
  std::uint64_t offset = 0;
  OwnedHeader header; // Header, CutShort and ReadError: as far as it went
  int error = 0;      // ReadError: the errno of the failed read
};

// The headers of an input, one step at a time.
class HeaderSteps {
public:
  explicit HeaderSteps(pfh::ByteSource& source) : reader_(source) {}
  Found next();
  // The sum and length of the bytes after the last header, read to the end; error is the errno
  // of a failed read, 0 after the end.
  struct Rest {
    std::uint64_t length = 0;
    std::uint16_t sum = 0;
    int error = 0;
  };
  Rest sumRest();

private:
  pfh::Reader reader_;
};

// The header at the start of bytes.
Found parseStart(std::span<const unsigned char> bytes);

// The catalogue.
const pfh::ItemDef& itemDef(std::uint16_t number);
// The number of the known item of this name, in any case.
std::optional<std::uint16_t> numberNamed(std::string_view name);
// The width of an integer kind of value; none for texts and raw bytes.
std::optional<std::size_t> widthOf(pfh::ValueType type);

// A new header for body: each item given a value carries it, each given none is left out.
using ItemValues = std::vector<std::pair<std::uint16_t, std::optional<Bytes>>>;
Bytes buildHeader(const ItemValues& items, std::span<const unsigned char> body);

// header with the items of changes given new values in their places (the last item of each
// number, which is the one that counts), the ones given none removed, and the others added at
// its end; the lengths and the header checksum then made right again for the same body.
Bytes editKeepingOrder(const OwnedHeader& header, const ItemValues& changes);

// A whole file's header checked against itself and against the body after it.
struct FileCheckResult {
  Found found; // the header, or what stopped the reading of it
  std::uint64_t fileSize = 0;
  std::uint16_t bodySum = 0;
  bool bodyOffsetMatches = false;
  bool fileSizeMatches = false;
  bool bodyChecksumMatches = false;
};
FileCheckResult checkFile(pfh::ByteSource& source);

// A directory file's cleaning, with the headers it drops and why.
enum class DropReason { Unnumbered, Superseded, TrailingByte };
struct HeaderPlace {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};
struct DroppedPlace {
  HeaderPlace place;
  DropReason reason = DropReason::Unnumbered;
};
struct CleaningResult {
  pfh::DirectoryVerdict verdict;
  std::vector<HeaderPlace> kept;     // in the cleaned order
  std::vector<DroppedPlace> dropped; // in the file's order
  bool alreadyClean = false;
  Bytes cleaned;
};
CleaningResult cleanDirectory(std::span<const unsigned char> directory);

} // namespace pfh_python
