#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "pfh/built_header.h"
#include "pfh/export.h"
#include "pfh/header.h"

namespace pfh {

/// Changes the items of a header read from a file and writes it again, keeping what it does not
/// change as it was: the items' order, repeated items, unknown numbers and every value byte.
/// File-size, Body-offset and Header-checksum are computed by build() for the body that follows
/// (and added where the header lacks them); every other item, Body-checksum among them, stays
/// as read or as set. Changing nothing, it gives back a sound header's very bytes for the same
/// body.
class PFH_API HeaderEditor {
public:
  /// The items of header, copied: the editor does not point into its bytes.
  explicit HeaderEditor(const HeaderView& header);
  ~HeaderEditor();
  /// A copy holds its own items.
  HeaderEditor(const HeaderEditor&);
  /// A copy holds its own items.
  HeaderEditor& operator=(const HeaderEditor&);
  /// Takes the other's items, leaving it empty.
  HeaderEditor(HeaderEditor&&) noexcept;
  /// Takes the other's items, leaving it empty.
  HeaderEditor& operator=(HeaderEditor&&) noexcept;

  /// Gives item number the value: the first item of that number takes it and later ones go; a
  /// header without one gets it before the first item of a higher number, or at its end. A value
  /// that checkValue() (pfh/values.h) refuses is refused here and changes nothing.
  ValueCheck set(std::uint16_t number, std::span<const unsigned char> value);
  /// Removes every item of that number.
  void remove(std::uint16_t number);

  /// The length of the header that build() makes, which does not depend on the body.
  std::size_t length() const;
  /// Whether a body of bodyLength bytes fits: File-size, the header and the body together, holds
  /// at most 4294967295.
  bool fits(std::uint64_t bodyLength) const;
  /// The header for a body of bodyLength bytes. Refused (HeaderTooLong) when the header would be
  /// longer than 65535 bytes, and (FileTooLarge) when the file would not fit().
  BuiltHeader build(std::uint64_t bodyLength) const;

private:
  struct Items;
  std::unique_ptr<Items> items_;
};

} // namespace pfh
