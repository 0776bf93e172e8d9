#pragma once

#include "files/console.h"
#include "listing/listing_step.h"

// The listing as JSON, an object a line: one for each header listed or damaged, one for a file
// that could not be listed, and one for the Hightime at the end of a directory. The messages go
// to the console's err as in the text.
class JsonListing final : public ListingPrinter {
public:
  // withOffsets: each header's object says where it began, as a directory's do.
  JsonListing(Console console, bool withOffsets) : console_(console), withOffsets_(withOffsets) {}

  void heading() override {}
  void line(const char* name, const ShortLine& line, std::uint64_t offset) override;
  void damaged(const char* name, const pfh::HeaderView& header, std::uint64_t offset) override;
  void noHeader(const char* name) override;
  void unreadable(const char* name, int error, std::uint64_t position) override;
  void hightime(const char* name, std::uint32_t latestUpload) override;
  void flush() override { std::fflush(console_.out); }

private:
  Console console_;
  bool withOffsets_;
};
