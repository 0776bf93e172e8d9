#pragma once

// What the binding asks of libpfh, each in one small function over its public interface, so
// that the module itself (binding.cpp) deals in Python alone.

#include <cstdint>
#include <optional>
#include <span>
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

// One step over the headers of an input, with its header copied.
struct Found {
  pfh::StepKind kind = pfh::StepKind::EndOfFile;
  std::uint64_t offset = 0;
  OwnedHeader header; // Header, CutShort and ReadError: as far as it went
  int error = 0;      // ReadError: the errno of the failed read
};
Found foundIn(const pfh::Step& step);

// The header at the start of bytes.
Found parseStart(std::span<const unsigned char> bytes);

// A new header for body: each item given a value carries it, each given none is left out.
using ItemValues = std::vector<std::pair<std::uint16_t, std::optional<Bytes>>>;
Bytes buildHeader(const ItemValues& items, std::span<const unsigned char> body);

// header with the changes made by the library's editor, in the order given: a value sets an
// item, none removes every item of its number. Its File-size, Body-offset and checksum are made
// right for the body its File-size gives room for; a header whose File-size does not cover it
// is taken to have none.
Bytes editHeader(const OwnedHeader& header, const ItemValues& changes);

// A directory file's cleaning, with the headers it drops and why.
struct CleaningResult {
  pfh::DirectoryVerdict verdict;
  pfh::CleaningPlan plan;
  bool alreadyClean = false;
  Bytes cleaned;
};
CleaningResult cleanDirectory(std::span<const unsigned char> directory);

} // namespace pfh_python
