#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "creation/answer.h"
#include "pfh/catalogue.h"

// The value of one item about to be written.
struct ItemValue {
  std::array<unsigned char, MAX_VALUE_LENGTH> bytes{};
  std::size_t length = 0;

  std::span<const unsigned char> view() const { return {bytes.data(), length}; }
};

// The value an answer gives an asked row, by the row's type: a text cut to the row's length
// (when it has one), a number in as many bytes as the integer type says, or a compression byte.
// The types that take no answer get an empty value.
ItemValue answeredValue(const pfh::ItemDef& row, const Answer& answer);

// number in width bytes (at most 4), low byte first.
ItemValue integerValue(std::uint32_t number, std::size_t width);

// The first limit bytes of text (all of them when fewer), never more than MAX_VALUE_LENGTH.
ItemValue textValue(std::span<const unsigned char> text, std::size_t limit);

// 1 for an answer that mentions "arc", else 2 for one that mentions "zip", else the low byte of
// the number it holds.
std::uint8_t compressionCode(const Answer& answer);
