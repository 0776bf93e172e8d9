#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "files/console.h"
#include "pfh/reader.h"

// The header at the start of a file and the body after it, read to the end: what show and check
// need to know about a file.
struct HeaderFile {
  pfh::StepKind kind = pfh::StepKind::EndOfFile; // of the step at the start of the file
  std::vector<unsigned char> header;             // its bytes, as far as they went
  std::uint64_t bodyLength = 0;                  // the bytes after a whole header
  std::uint16_t bodySum = 0;
  int error = 0; // the errno of a read that failed, in the header or in the body; 0: none

  bool hasHeader() const { return !header.empty(); }
  bool whole() const { return kind == pfh::StepKind::Header; }
  // A view of the copy of the header's bytes, valid as long as this.
  pfh::HeaderView view() const { return pfh::parseHeader(header).header(); }
  std::uint64_t fileLength() const { return header.size() + bodyLength; }
};

// Reads the first header from reader, then the rest of the input as its body.
HeaderFile readHeaderFile(pfh::Reader& reader);

// Opens name and reads it as readHeaderFile does. None when it cannot be opened or read, after
// its message (and, with json, its object); status then tells which.
std::optional<HeaderFile> readNamedHeaderFile(const char* name, bool json, Console console,
                                              int& status);
