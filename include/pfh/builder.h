#pragma once

/// @file
/// Making a new header from item values.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "pfh/built_header.h"
#include "pfh/bytes.h"
#include "pfh/export.h"
#include "pfh/header.h"

namespace pfh {

/// Makes a new header from item values, without asking anyone for them. The header holds one
/// item for each known item of the catalogue (knownItems()), in the catalogue's order:
/// - an item given a value carries it; given an empty value (a text's) it is left out, unless
///   the catalogue marks it mandatory. A value the item cannot hold as given is refused, never
///   cut or wrapped (checkValue() in pfh/values.h says what each item holds);
/// - an item given no value carries the catalogue's length of zero bytes (of blanks where the
///   catalogue says so), and is left out when that length is 0 and it is not mandatory;
/// - File-size, Body-offset, Body-checksum and Header-checksum are always written and filled in
///   by build() from the body: whatever was given for them is ignored.
/// Items of numbers the catalogue does not know follow, in the order they were first given; one
/// numbered 0 with an empty value would end the header and is left out. An item that is omitted
/// is not written at all.
///
/// Every function that makes or copies values throws std::bad_alloc without memory for them;
/// nothing else is thrown.
class PFH_API HeaderBuilder {
public:
  /// A builder given no value.
  HeaderBuilder();
  ~HeaderBuilder();
  /// A builder given the values other was given.
  HeaderBuilder(const HeaderBuilder& other);
  /// Given the values other was given, in place of its own.
  HeaderBuilder& operator=(const HeaderBuilder& other);
  /// Takes over other's values; other may then only be destroyed or assigned to.
  HeaderBuilder(HeaderBuilder&& other) noexcept;
  /// Takes over other's values in place of its own.
  HeaderBuilder& operator=(HeaderBuilder&& other) noexcept;

  /// Gives item number this value, replacing one given before; a refused value changes nothing.
  ValueCheck set(std::uint16_t number, ByteView value);
  /// Gives item number this text, its bytes without a terminating zero.
  ValueCheck setText(std::uint16_t number, std::string_view text);
  /// The integer in width bytes (1 to 4), low byte first; refused when width cannot hold it.
  ValueCheck setInteger(std::uint16_t number, std::uint32_t value, std::size_t width);
  /// Forgets the value given to item number: it is then written as if none had been given.
  void unset(std::uint16_t number);
  /// Leaves item number out of the header, mandatory or not; the four items build() fills in
  /// are always written.
  void omit(std::uint16_t number);
  /// A builder given the value of every item of header (the last of each number), as it
  /// stands, for a header to be changed and written again: items then come in the catalogue's
  /// order, and known items the header lacks stay out, so that a header built here comes back
  /// byte for byte. HeaderEditor (pfh/editor.h) keeps a header's own order and its repeated
  /// items instead.
  [[nodiscard]] static HeaderBuilder fromHeader(const HeaderView& header);

  /// The length of the header that build() makes, which does not depend on the body.
  [[nodiscard]] std::size_t length() const;
  /// Whether a body of bodyLength bytes fits: File-size, the length of the header and the body
  /// together, holds at most 0xFFFFFFFF.
  [[nodiscard]] bool fits(std::uint64_t bodyLength) const;

  /// The header for a body of bodyLength bytes whose checksum (BodyChecksum) is bodySum, for a
  /// body that is streamed rather than held: File-size is the header's length plus bodyLength,
  /// Body-offset the header's length. Refused (HeaderTooLong) when the header is longer than
  /// 65535 bytes, and (FileTooLarge) when the file would not fit().
  BuiltHeader build(std::uint64_t bodyLength, std::uint16_t bodySum) const;
  /// The header for this body.
  BuiltHeader build(ByteView body) const;

private:
  struct PFH_LOCAL Values;
  std::unique_ptr<Values> values_;
};

} // namespace pfh
