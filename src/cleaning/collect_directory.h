#pragma once

#include <cstddef>
#include <optional>

#include "cleaning/file_memory.h"
#include "files/byte_sink.h"
#include "files/console.h"
#include "pfh/cleaning.h"
#include "pfh/reader.h"

struct DirectoryCollection {
  int status = 0;       // STATUS_OK, or why the file must be left as it is
  FileMemory file;      // the whole file as read
  std::size_t size = 0; // its length
  std::optional<pfh::DirectoryCleaning> cleaning; // with STATUS_OK: the rules applied to file
};

// What a damaged header or a stray byte between headers does to the collection: refuses the
// whole file, or is left for the caller to find in the cleaning's verdict.
enum class DamagedFile { Refused, Collected };

// Reads a whole directory file into one buffer and applies the cleaning's rules to it. A file
// that does not start as a directory file does, a read error or a lack of memory refuses it,
// with its message for name on console.err; so does any damage, unless damage says otherwise.
// expectedSize is the file's size when known (else 0), so that the file is read in one piece
// into a buffer that never grows. With inParts, the file is checked in parts that it runs.
DirectoryCollection collectDirectory(pfh::ByteSource& source, const char* name, Console console,
                                     std::size_t expectedSize,
                                     DamagedFile damage = DamagedFile::Refused,
                                     const pfh::PartsRunner* inParts = nullptr);

// Writes the cleaned file to out in large blocks, with inParts in parts that it runs, each at
// its place; false, with errno, when a write failed.
bool writeCleaned(pfh::DirectoryCleaning& cleaning, ByteSink& out,
                  const pfh::PartsRunner* inParts = nullptr);
