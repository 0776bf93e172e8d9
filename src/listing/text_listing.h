#pragma once

#include "files/console.h"
#include "listing/line_output.h"
#include "listing/listing_step.h"

// The listing as text: the column heading, a line per header, the messages on the console's err
// and the line "Hightime: 2f000000 (Wed Dec 27 11:52:00 1994)" at the end of a directory.
class TextListing final : public ListingPrinter {
public:
  // Lines are gathered into blocks unless eachLine or the console is a terminal.
  TextListing(Console console, bool eachLine, Clock clock = Clock::Local)
      : console_(console), clock_(clock), eachLine_(eachLine),
        lines_(console.out, eachLine || console.terminal, clock) {}

  void heading() override;
  void line(const char* /*name*/, const ShortLine& line, EntryPlace /*place*/) override {
    lines_.put(line, console_.terminal);
  }
  void damaged(const char* name, HeaderSums sums, EntryPlace place) override;
  void noHeader(const char* name, std::uint64_t offset) override;
  void unreadable(const char* name, int error, std::uint64_t position) override;
  void hightime(const char* name, std::uint32_t latestUpload) override;
  void flush() override { lines_.flush(); }

  // Lines laid out apart are plain, as they go to a file or a pipe, and share this listing's
  // clock, one table of hours for every thread.
  bool laysOutApart() const override { return !eachLine_ && !console_.terminal; }
  std::unique_ptr<LineLayout> layoutOf(const char* name) const override;
  void laidOut(std::string_view lines) override { lines_.put(lines); }

private:
  Console console_;
  Clock clock_;
  bool eachLine_; // each line goes out at once
  LineOutput lines_;
};
