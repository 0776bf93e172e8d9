#include "creation/decimal_reader.h"

namespace {

// White space as the C locale has it; the locale of the run must not change what is read.
bool isSpace(unsigned char character) {
  return character == ' ' || (character >= '\t' && character <= '\r');
}

} // namespace

void DecimalReader::add(unsigned char character) {
  if (stage_ == Stage::LeadingSpace) {
    if (isSpace(character)) {
      return;
    }
    stage_ = Stage::Digits;
    if (character == '+' || character == '-') {
      negative_ = character == '-';
      return;
    }
  }
  if (stage_ == Stage::Digits) {
    if (character >= '0' && character <= '9') {
      magnitude_ = magnitude_ * 10u + static_cast<std::uint32_t>(character - '0');
    } else {
      stage_ = Stage::Done;
    }
  }
}
