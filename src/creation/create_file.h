#pragma once

#include <cstdint>
#include <cstdio>

#include "files/console.h"
#include "header/byte_reader.h"

// The inputs, output and names of one creation. output must be empty, seekable, and open for
// reading as well as writing, since the header checksum is taken from what was written.
struct CreationFiles {
  ByteReader& answers;    // one line per prompt
  ByteReader& input;      // becomes the body
  std::FILE* output;      // receives header and body
  const char* inputName;  // for messages and the User-Filename item
  const char* outputName; // for messages
};

// Writes a new header, asking for the values that need a person, then a copy of the input, and
// fills in File-size, Body-checksum, Body-offset and Header-checksum. Returns STATUS_OK,
// STATUS_WRITE_FAILED after the write warning, STATUS_TOO_LARGE after its message, when the
// file would outgrow a 32-bit File-size, or STATUS_READ_FAILED after the error report of the
// answers ("standard input") or of the input; after the last two the partial output is the
// caller's to remove.
int createPacsatFile(const CreationFiles& files, std::uint32_t createTime, Console console);
