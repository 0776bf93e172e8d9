#pragma once

#include <cstdint>

// Reads a decimal number one character at a time as atol reads it: leading white space, one
// optional sign, then digits up to the first other character; no digits give 0. The number wraps
// in 32 bits and a minus sign gives the two's complement, so "-1" is 0xFFFFFFFF.
class DecimalReader {
public:
  void add(unsigned char character);
  std::uint32_t value() const { return negative_ ? 0u - magnitude_ : magnitude_; }

private:
  enum class Stage { LeadingSpace, Digits, Done };

  Stage stage_ = Stage::LeadingSpace;
  bool negative_ = false;
  std::uint32_t magnitude_ = 0; // wraps on overflow
};
