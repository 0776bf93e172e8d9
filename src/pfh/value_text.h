#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Item values typed on the command line, read by the kind of value the item holds and checked
// against what the item can hold: nothing is cut or wrapped to fit.

enum class ValueKind {
  Text,        // bytes as given, up to a length
  Number,      // unsigned, stored low byte first in width bytes
  Time,        // seconds since 1970 in 4 bytes, or ISO 8601 UTC text
  Compression, // none, pkarc, pkzip or a number, in 1 byte
  Raw,         // hexadecimal digits, two per byte
};

struct ValueRule {
  ValueKind kind = ValueKind::Text;
  std::size_t size = 0; // a number's width in bytes; a text's longest length
};

// The value's bytes, or, when the text does not fit the rule, what the rule allows.
struct ValueReading {
  std::vector<unsigned char> bytes;
  std::string refusal; // empty when the text was read: "a number from 0 to 255, not '256'"
};

ValueReading readValue(std::string_view text, ValueRule rule);

// The low width bytes of number, low byte first, as a header stores an integer.
std::vector<unsigned char> lowByteFirst(std::uint64_t number, std::size_t width);

// A number in decimal, or in hexadecimal after 0x, that is at most most; none otherwise.
std::optional<std::uint64_t> readNumber(std::string_view text, std::uint64_t most);
