#pragma once

#include <cstdint>

#include "files/console.h"
#include "listing/line_output.h"
#include "pfh/reader.h"
#include "text/short_line.h"

// State of one listing run.
struct Listing {
  // Lines are gathered into blocks unless eachLine or the console is a terminal.
  Listing(Console output, bool eachLine)
      : console(output), lines(output.out, eachLine || output.terminal) {}

  Console console;
  std::uint32_t hightime = 0; // latest Upload-time of the headers listed, as an unsigned number
  LineOutput lines;
};

// The column heading above both listings.
void printListHeading(std::FILE* out);

// Reads the header at the reader's position and prints its line, warns with name when its
// checksum fails, or reports the read error that stopped it. Returns what the step met:
// EndOfFile or StrayBytes when no header began, and then nothing was printed. A line may wait
// in listing.lines until they are flushed.
pfh::StepKind listHeader(pfh::Reader& input, const char* name, Listing& listing);

// The file listing of one open file: its first header only. False when it has none, after saying
// so, or when a read failed. Listing's lines go out each at once.
bool listFileHeader(pfh::Reader& input, const char* name, Listing& listing);

// The directory listing of an open directory file: the heading, every header, and the Hightime
// line at a normal end. Returns the exit status.
int listDirectoryHeaders(pfh::Reader& input, const char* name, Console console);
