#pragma once

#include <cstdint>
#include <vector>

#include "support/header_builder.h"

// What a file's header says about itself, each right unless a test changes it.
struct FileFacts {
  int fileSizeOff = 0;   // added to the right File-size
  int bodyOffsetOff = 0; // added to the right Body-offset
  int bodySumOff = 0;    // added to the right Body-checksum
  Checksum checksum = Checksum::Correct;
};

// A header of the items, then File-size, Body-checksum and Body-offset for body, its
// Header-checksum and terminator, then body: a file that passes every check of pfh.
Bytes soundFile(const std::vector<Bytes>& items, const Bytes& body, FileFacts facts = {});
