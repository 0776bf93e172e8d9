#pragma once

#include <cstdint>

#include "files/console.h"
#include "header/byte_reader.h"

struct HeaderReport {
  std::uint16_t expectedBodySum = 0;
  bool sawBodyChecksum = false; // without a Body-checksum item the body check fails
};

// Prints every item of the header that follows the signature, one line each, then flushes and
// warns when the header checksum fails. With suppress, suppressible items are not printed but
// still count in the checks. Leaves input at the first body byte.
HeaderReport reportHeader(ByteReader& input, const char* inputName, bool suppress, Console console);
