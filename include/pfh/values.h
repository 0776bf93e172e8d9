#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pfh/built_header.h"
#include "pfh/catalogue.h"
#include "pfh/export.h"
#include "pfh/header.h"

namespace pfh {

/// @file
/// The rules of item values: how wide each kind is, how an integer is stored, what a value must
/// be for a header to carry it, and how a value is read from text and shown as text.
///
/// Texts are bytes. A header says nothing of their encoding and the library never changes one
/// byte of them; a program that needs characters reads each byte as the Latin-1 (ISO 8859-1)
/// character of that code, which every byte has.

/// The width in bytes of a value of type: 1 for Byte, Seu and Compression, 2 for Word, 4 for
/// Time and Long; 0 for Text and Raw, which take any length up to 255 bytes. For the three
/// integer kinds the width is also the type's code.
PFH_API std::size_t valueWidth(ValueType type);

/// Whether item's value has the form type (its catalogue row's) calls for: any length for Text
/// and Raw, exactly valueWidth() bytes for the others. A reader shows a value of another length
/// as bytes.
PFH_API bool hasTypedForm(ValueType type, const Item& item);

/// The low width bytes of number (width at most 8), low byte first, as a header stores every
/// integer.
PFH_API std::vector<unsigned char> lowByteFirst(std::uint64_t number, std::size_t width);

/// The codes of the SEU-flag item. The values are those of the format and never change; a header
/// may hold any other byte, so a switch over a code read from one needs a default.
enum class SeuFlag : std::uint8_t {
  None = 0,          ///< no single-event upset
  Correctable = 1,   ///< correctable upsets occurred
  Uncorrectable = 2, ///< uncorrectable upsets occurred
};

/// The codes of the Compression-type item. The values are those of the format and never change;
/// a header may hold any other byte, so a switch over a code read from one needs a default.
enum class Compression : std::uint8_t {
  None = 0,        ///< not compressed
  Pkarc = 1,       ///< compressed with PKARC
  Pkzip = 2,       ///< compressed with PKZIP
  Described = 255, ///< as the Compression-Description item says
};

/// "none", "correctable" or "uncorrectable"; nullptr for a code without a name.
PFH_API const char* seuFlagName(std::uint8_t code);
/// "none", "pkarc", "pkzip" or "described", the words parseValue() takes for Compression-type;
/// nullptr for a code without a name.
PFH_API const char* compressionName(std::uint8_t code);

/// Whether a header may carry value as item number's: at most 255 bytes; for a known item of an
/// integer, time, SEU or compression type exactly its width; for a known text no longer than the
/// catalogue's length for it, where it gives one. Items outside the catalogue take any bytes.
PFH_API ValueCheck checkValue(std::uint16_t number, std::span<const unsigned char> value);

/// A value read from text: its bytes, or why the text does not give one.
struct [[nodiscard]] ParsedValue {
  std::vector<unsigned char> bytes; ///< the value's bytes, as the item holds them
  /// Empty when the text was read; else what the item takes, such as
  /// "a number from 0 to 255, not '256'".
  std::string refusal;

  /// Whether the text gave a value.
  bool ok() const { return refusal.empty(); }
};

/// Reads a value for item number from text by the item's catalogue type, checked against what
/// the item holds, never cut or wrapped to fit: an integer in decimal or in hexadecimal after
/// 0x, no sign; a time as such a number of seconds or as UTC text "2026-12-20T18:00:00Z";
/// Compression-type as none, pkarc, pkzip or a number; SEU-flag as a number; a text byte for
/// byte; an item outside the catalogue as hexadecimal digits, two for each byte. A value it
/// gives always passes checkValue().
PFH_API ParsedValue parseValue(std::uint16_t number, std::string_view text);

/// A number of at most most, in decimal or in hexadecimal after 0x or 0X, with nothing else in
/// the text; none otherwise.
PFH_API std::optional<std::uint64_t> parseNumber(std::string_view text, std::uint64_t most);

/// The known row whose name is name, in any case ("Title", "title", "TITLE"); nullptr when no
/// known row has that name. The fallback row is not found by its name.
PFH_API const ItemDef* findItemDef(std::string_view name);

/// An item as a person names it: a known row's name in any case, or a number from 1 to 65535
/// in decimal or after 0x in hexadecimal; none otherwise.
PFH_API std::optional<std::uint16_t> parseItemNumber(std::string_view name);

} // namespace pfh
