#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "pfh/header.h"
#include "pfh/reader.h"

namespace pfh {

// How far the walk of the bytes at a header's start got.
enum class WalkEnd {
  Whole,     // the terminator was found
  NeedsMore, // the bytes end before it: the header may go on in bytes still to come
  Stray,     // the bytes do not start with the signature
};

// Whether a walk sums the Header-checksum values, which the header's sum leaves out.
enum class WalkSums {
  Kept,    // for view(), which tells whether the header passes
  Skipped, // for a header already found sound, of which only the length and number are asked
};

// The one walk over a header in place: it finds the terminator by the item lengths, notes the
// last Header-checksum, Body-checksum and File-number items, and sums the header's bytes in one run
// at the end, less the Header-checksum values. It keeps offsets from the header's start only, so a
// walk that needed more bytes goes on where it stopped once the bytes have been moved and added to.
class HeaderWalk {
public:
  // Walks on over bytes, the header's bytes from its first one: those of the last call and
  // perhaps more.
  template <WalkSums sums = WalkSums::Kept> WalkEnd walk(std::span<const unsigned char> bytes);
  // The same walk, the visitor told of the items it wants as they are passed over.
  WalkEnd walk(std::span<const unsigned char> bytes, ItemVisitor& visitor);
  // Whether the signature has been read: a walk that needs more bytes than will come is then a
  // header cut short; before it, the end of the input.
  bool started() const { return itemAt_ != 0; }
  // The header in bytes (those of the last call, moved or not): whole after Whole, else as far
  // as it went. Only after walks that kept the sums.
  HeaderView view(std::span<const unsigned char> bytes) const;
  // The header checksum of the header in bytes (as for view()), without the rest of a view.
  std::uint16_t computedSum(std::span<const unsigned char> bytes) const;
  // The value of the last Header-checksum item walked over (its low 16 bits).
  std::optional<std::uint16_t> expectedSum() const { return expectedSum_; }
  // The step that met kind at offset, with the header in bytes as view() gives it when one was
  // started, and the errno of a failed read: made in place, as the listings make one a header.
  Step step(StepKind kind, std::uint64_t offset, std::span<const unsigned char> bytes,
            int error = 0) const {
    // Made by its constructor, whose copy of an empty view costs a few stores, not the string
    // store GCC makes of a Step zeroed whole; filled in place, so that no copy of it loads the
    // fields just stored.
    Step made(kind, offset, HeaderView(), error);
    if (started() && kind != StepKind::StrayBytes) {
      fill(made.header_, bytes);
    }
    return made;
  }
  // The header's length after Whole.
  std::size_t length() const { return itemAt_ + 3; }
  // The integer of the last File-number item walked over, as the view gives it: what a walk of
  // a header already found sound needs, without the header's sum or a view.
  std::optional<std::uint32_t> fileNumber() const { return fileNumber_; }

private:
  // Gives view the header in bytes.
  void fill(HeaderView& view, std::span<const unsigned char> bytes) const;
  template <WalkSums sums, typename Visit>
  WalkEnd walkItems(std::span<const unsigned char> bytes, Visit visit);
  // Notes the value of a File-number, Header-checksum or Body-checksum item, and passes over any
  // other. The item comes in its parts, which stay in registers: one passed by reference would be
  // stored to memory for every item walked.
  template <WalkSums sums>
  void takeNotedItem(std::uint16_t number, std::span<const unsigned char> value);

  std::size_t itemAt_ = 0; // the next item's opening, or the terminator's; 0 before the signature
  std::uint16_t unsummed_ = 0; // the Header-checksum values, which the sum leaves out
  std::optional<std::uint16_t> expectedSum_;
  std::optional<std::uint16_t> bodyChecksum_;
  std::optional<std::uint32_t> fileNumber_;
  bool whole_ = false;
};

} // namespace pfh
