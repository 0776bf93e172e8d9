#pragma once

#include <cstdint>

#include "files/console.h"
#include "header/byte_reader.h"

// State of one listing run.
struct Listing {
  std::uint32_t hightime = 0; // latest Upload-time met so far, as an unsigned number
};

enum class ListResult {
  HeaderRead,  // a line, or a checksum warning instead of it, was printed
  NoSignature, // the next bytes are not 0xAA 0x55; nothing was printed
};

// The column heading above both listings.
void printListHeading(std::FILE* out);

// Reads the header at input's position and prints its line, or warns with name when its checksum
// fails.
ListResult listHeader(ByteReader& input, const char* name, Listing& listing, Console console);

// The file listing of one open file: its first header only. False when it has none, after saying
// so.
bool listFileHeader(ByteReader& input, const char* name, Listing& listing, Console console);

// The directory listing of an open directory file: the heading, every header, and the Hightime
// line at a normal end. Returns the exit status.
int listDirectoryHeaders(ByteReader& input, const char* name, Console console);
