#pragma once

#include <cstddef>

#include "cleaning/directory_headers.h"
#include "files/console.h"
#include "header/byte_reader.h"

struct DirectoryCollection {
  int status = 0;           // STATUS_OK, or why the file must be left as it is
  DirectoryHeaders headers; // with STATUS_OK: one entry per file number, in ascending order
};

// Reads a whole directory file and keeps the headers that cleaning writes back. Any damaged
// header, a stray byte between headers or a lack of memory refuses the whole file, with its
// message for name on console.err. expectedSize is the file's size when known (else 0), so
// that the headers are stored without growing.
DirectoryCollection collectDirectory(ByteReader& input, const char* name, Console console,
                                     std::size_t expectedSize);
