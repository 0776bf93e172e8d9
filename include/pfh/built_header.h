#pragma once

#include <cstdint>
#include <vector>

#include "pfh/export.h"

namespace pfh {

/// @file
/// What the writing of a header gives back: a header's bytes, or why it cannot be written, which
/// the caller must look at.

/// Why a value or a header cannot be written as given. New reasons may come in a later 1.x: a
/// switch over one needs a default.
enum class Refusal : std::uint8_t {
  None = 0,
  ValueTooLong = 1,   ///< more than 255 bytes, or a text longer than the catalogue's length for it
  WrongWidth = 2,     ///< a value of another length than its type's width (a 2-byte Create-time)
  NumberTooLarge = 3, ///< an integer that its width cannot hold (Priority 300 in one byte)
  BadWidth = 4,       ///< an integer width other than 1 to 4
  HeaderTooLong = 5,  ///< the header would be longer than Body-offset can say, 65535 bytes
  FileTooLarge = 6,   ///< header and body would be longer than File-size can say, 4294967295
};

/// A short English phrase for the refusal, such as "a number too large for its width"; "" for
/// None.
PFH_API const char* refusalName(Refusal refusal);

/// The outcome of giving an item a value: the refusal, if any, and the item it concerns.
struct [[nodiscard]] ValueCheck {
  Refusal refusal = Refusal::None; ///< None when the value was taken
  std::uint16_t number = 0;        ///< the item refused

  /// Whether the value was taken.
  bool ok() const { return refusal == Refusal::None; }
};

/// A header made for a body, or the refusal that stopped it: nothing is cut or wrapped to fit.
struct [[nodiscard]] BuiltHeader {
  std::vector<unsigned char> bytes; ///< from the signature through the terminator; empty if refused
  Refusal refusal = Refusal::None;  ///< None when the header was made

  /// Whether the header was made.
  bool ok() const { return refusal == Refusal::None; }
};

} // namespace pfh
