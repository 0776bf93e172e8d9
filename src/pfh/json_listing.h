#pragma once

#include <optional>
#include <string>

#include "files/console.h"
#include "json_line.h"
#include "listing/listing_step.h"

// The "line" objects of one file's listing, each written into one reused JsonLine: the keys
// before its name are made once.
class JsonLineLayout final : public LineLayout {
public:
  // withOffsets: each object says where in the file its header began, as a directory's do.
  JsonLineLayout(const char* name, bool withOffsets);

  // The object of the header at place, with its line end, valid until the next.
  std::string_view objectOf(const ShortLine& line, EntryPlace place);
  void layOut(const ShortLine& line, EntryPlace place, LaidOutLines& lines) override {
    lines.append(objectOf(line, place));
  }

private:
  bool withOffsets_;
  JsonLine line_;
  std::string firstKeys_; // up to the name and its hex
};

// The listing as JSON, an object a line: a "line" for each header listed, an "error" for each
// header damaged and for a file or the rest of a directory that could not be listed, and a
// "hightime" at the end of a directory. The messages go to the console's err as in the text.
class JsonListing final : public ListingPrinter {
public:
  // withOffsets: each header's and error's object says where in the file it began, as a
  // directory's do; such a listing's lines may be laid out apart.
  JsonListing(Console console, bool withOffsets) : console_(console), withOffsets_(withOffsets) {}

  void heading() override {}
  void line(const char* name, const ShortLine& line, EntryPlace place) override;
  void damaged(const char* name, HeaderSums sums, EntryPlace place) override;
  void noHeader(const char* name, std::uint64_t offset) override;
  void unreadable(const char* name, int error, std::uint64_t position) override;
  void hightime(const char* name, std::uint32_t latestUpload) override;
  void flush() override { std::fflush(console_.out); }

  bool laysOutApart() const override { return withOffsets_; }
  std::unique_ptr<LineLayout> layoutOf(const char* name) const override {
    return std::make_unique<JsonLineLayout>(name, withOffsets_);
  }
  void laidOut(std::string_view lines) override {
    std::fwrite(lines.data(), 1, lines.size(), console_.out);
  }

private:
  void printError(const char* name, std::uint64_t offset, const char* error);

  Console console_;
  bool withOffsets_;
  // The layout of the lines of the file named linesName_.
  std::string linesName_;
  std::optional<JsonLineLayout> lines_;
};
