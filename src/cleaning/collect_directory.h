#pragma once

#include <cstddef>

#include "cleaning/directory_headers.h"
#include "files/console.h"
#include "header/byte_source.h"

struct DirectoryCollection {
  int status = 0;           // STATUS_OK, or why the file must be left as it is
  DirectoryHeaders headers; // with STATUS_OK: one entry per file number, in ascending order
  bool unchanged = false;   // with STATUS_OK: the cleaned file would hold the bytes it holds
};

// Reads a whole directory file into one buffer and keeps the headers that cleaning writes back.
// Any damaged header, a stray byte between headers, a read error or a lack of memory refuses the
// whole file, with its message for name on console.err. expectedSize is the file's size when
// known (else 0), so that the file is read in one piece into a buffer that never grows.
DirectoryCollection collectDirectory(ByteSource& source, const char* name, Console console,
                                     std::size_t expectedSize);
