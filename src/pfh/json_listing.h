#pragma once

#include <string>

#include "files/console.h"
#include "json_line.h"
#include "listing/listing_step.h"

// The listing as JSON, an object a line: a "line" for each header listed, an "error" for each
// header damaged and for a file or the rest of a directory that could not be listed, and a
// "hightime" at the end of a directory. The messages go to the console's err as in the text.
class JsonListing final : public ListingPrinter {
public:
  // withOffsets: each header's and error's object says where in the file it began, as a
  // directory's do.
  JsonListing(Console console, bool withOffsets) : console_(console), withOffsets_(withOffsets) {}

  void heading() override {}
  void line(const char* name, const ShortLine& line, EntryPlace place) override;
  void damaged(const char* name, const pfh::HeaderView& header, EntryPlace place) override;
  void noHeader(const char* name, std::uint64_t offset) override;
  void unreadable(const char* name, int error, std::uint64_t position) override;
  void hightime(const char* name, std::uint32_t latestUpload) override;
  void flush() override { std::fflush(console_.out); }

private:
  void printError(const char* name, std::uint64_t offset, const char* error);

  Console console_;
  bool withOffsets_;
  JsonLine line_;
  // The keys every line of the file named lineKeysName_ begins with, up to its name.
  std::string lineKeysName_;
  std::string lineKeys_;
};
