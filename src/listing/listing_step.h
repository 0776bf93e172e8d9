#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "listing/laid_out_lines.h"
#include "pfh/reader.h"
#include "text/short_line.h"

// What a listing shows, and how: vek's text and pfh's JSON each take the same events from the
// one listing step below, which alone decides which header gets a line, which a warning, what
// raises the Hightime and what ends a listing.

// Where a header of the listing lies: the offset of its first byte in the file, and whether the
// file's end cut it short (its line then holds the items read in full).
struct EntryPlace {
  std::uint64_t offset = 0;
  bool cutShort = false;
};

// A header's checksum as it stands in the header and as computed from its bytes.
struct HeaderSums {
  std::optional<std::uint16_t> expected; // none without a Header-checksum item
  std::uint16_t computed = 0;
};

// A printer's lines laid out apart from it, on a thread of their own, as a listing on several
// threads lays out the lines of each block it walks: one layout for each block, of one file's
// lines.
class LineLayout {
public:
  LineLayout() = default;
  LineLayout(const LineLayout&) = delete;
  LineLayout& operator=(const LineLayout&) = delete;
  virtual ~LineLayout() = default;

  // Appends the line as the printer's line() prints it.
  virtual void layOut(const ShortLine& line, EntryPlace place, LaidOutLines& lines) = 0;
};

class ListingPrinter {
public:
  ListingPrinter() = default;
  ListingPrinter(const ListingPrinter&) = delete;
  ListingPrinter& operator=(const ListingPrinter&) = delete;
  virtual ~ListingPrinter() = default;

  virtual void heading() = 0;
  virtual void line(const char* name, const ShortLine& line, EntryPlace place) = 0;
  // A header whose checksum fails: it gets no line.
  virtual void damaged(const char* name, HeaderSums sums, EntryPlace place) = 0;
  // No header began at offset, where one must: the end of the file, or bytes that are not a
  // signature.
  virtual void noHeader(const char* name, std::uint64_t offset) = 0;
  // A read failed; position is how far the file had been read well.
  virtual void unreadable(const char* name, int error, std::uint64_t position) = 0;
  // The end of a directory listing that reached the end of its file; 0: nothing was listed.
  virtual void hightime(const char* name, std::uint32_t latestUpload) = 0;
  // Hands on what waits, ahead of anything else written to the console.
  virtual void flush() = 0;

  // Whether the lines may be laid out apart, by layoutOf's layouts, and printed by laidOut: not
  // where each must go out at once.
  virtual bool laysOutApart() const = 0;
  virtual std::unique_ptr<LineLayout> layoutOf(const char* name) const = 0;
  // Lines laid out by this printer's layouts, in the file's order.
  virtual void laidOut(std::string_view lines) = 0;
};

// A listing run: where it prints, the latest Upload-time of the headers listed so far and
// whether any was damaged or cut short.
struct Listing {
  explicit Listing(ListingPrinter& to) : printer(to) {}

  ListingPrinter& printer;
  std::uint32_t hightime = 0; // as an unsigned number
  bool faultyEntry = false;   // a header failed its checksum or was cut short
  // The offset in the file of the reader's first byte, for a reader that starts part-way.
  std::uint64_t readerStart = 0;
  LineItems items; // the line's items, taken in the reader's walk
};

// Reads the header at the reader's position and prints its line, warns with name when its
// checksum fails, or reports the read error that stopped it. Returns what the step met:
// EndOfFile or StrayBytes when no header began, and then nothing was printed.
pfh::StepKind listHeader(pfh::Reader& input, const char* name, Listing& listing);

// The file listing of one open file: its first header only. Returns STATUS_BAD_HEADER when it has
// none, after saying so, and STATUS_READ_FAILED when a read failed; a failing checksum is warned
// of, is no failure and marks the listing's faultyEntry.
int listFirstHeader(pfh::Reader& input, const char* name, Listing& listing);

// The directory listing from the reader's position on, of a whole directory file or of one whose
// earlier headers were listed otherwise: every header, and the Hightime at a normal end. Returns
// the exit status, which a damaged header does not change.
int listRemainingHeaders(pfh::Reader& input, const char* name, Listing& listing);
