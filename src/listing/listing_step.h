#pragma once

#include <cstdint>

#include "pfh/reader.h"
#include "text/short_line.h"

// What a listing shows, and how: vek's text and pfh's JSON each take the same events from the
// one listing step below, which alone decides which header gets a line, which a warning, what
// raises the Hightime and what ends a listing. offset is where the header began in the file.
class ListingPrinter {
public:
  ListingPrinter() = default;
  ListingPrinter(const ListingPrinter&) = delete;
  ListingPrinter& operator=(const ListingPrinter&) = delete;
  virtual ~ListingPrinter() = default;

  virtual void heading() = 0;
  virtual void line(const char* name, const ShortLine& line, std::uint64_t offset) = 0;
  // A header whose checksum fails: it gets no line.
  virtual void damaged(const char* name, const pfh::HeaderView& header, std::uint64_t offset) = 0;
  // No header began where one must: the end of the file, or bytes that are not a signature.
  virtual void noHeader(const char* name) = 0;
  // A read failed; position is how far the file had been read well.
  virtual void unreadable(const char* name, int error, std::uint64_t position) = 0;
  // The end of a directory listing that reached the end of its file; 0: nothing was listed.
  virtual void hightime(const char* name, std::uint32_t latestUpload) = 0;
  // Hands on what waits, ahead of anything else written to the console.
  virtual void flush() = 0;
};

// A listing run: where it prints and the latest Upload-time of the headers listed so far.
struct Listing {
  explicit Listing(ListingPrinter& to, std::uint32_t hightimeSoFar = 0)
      : printer(to), hightime(hightimeSoFar) {}

  ListingPrinter& printer;
  std::uint32_t hightime; // as an unsigned number
  LineItems items;        // the line's items, taken in the reader's walk
};

// Reads the header at the reader's position and prints its line, warns with name when its
// checksum fails, or reports the read error that stopped it. Returns what the step met:
// EndOfFile or StrayBytes when no header began, and then nothing was printed.
pfh::StepKind listHeader(pfh::Reader& input, const char* name, Listing& listing);

// The file listing of one open file: its first header only. False when it has none, after saying
// so, or when a read failed; a failing checksum is warned of and is no failure.
bool listFirstHeader(pfh::Reader& input, const char* name, ListingPrinter& printer);

// The directory listing of an open directory file: every header, and the Hightime at a normal
// end. Returns the exit status.
int listEveryHeader(pfh::Reader& input, const char* name, ListingPrinter& printer);
// The same from the reader's position on, for a listing whose earlier headers were listed
// otherwise.
int listRemainingHeaders(pfh::Reader& input, const char* name, Listing& listing);
