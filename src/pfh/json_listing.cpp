/*
 * Writes a listing as JSON objects, by two routes. Listed headers go through JsonLineLayout, which
 * puts them together in a reused line; errors and the hightime object are rarer and are built as
 * Json documents. Both begin with kind, schema and file, so the keys made in the JsonLineLayout
 * constructor must agree with kindJson. Standard output is flushed before a message goes to err,
 * which keeps the two streams in order where they share a terminal.
 */
#include "json_listing.h"

#include <array>
#include <cstring>

#include "files/messages.h"
#include "json_output.h"

JsonLineLayout::JsonLineLayout(const char* name, bool withOffsets) : withOffsets_(withOffsets) {
  line_.open("\"kind\":\"line\",\"schema\":" + std::to_string(JSON_SCHEMA));
  line_.text("file", "fileHex", name);
  // Drops the opening brace, since open puts one in front of the keys it is given.
  firstKeys_ = line_.keys().substr(1);
}

std::string_view JsonLineLayout::objectOf(const ShortLine& line, EntryPlace place) {
  line_.open(firstKeys_);
  if (withOffsets_) {
    line_.number("offset", place.offset);
  }
  line_.boolean("wholeHeader", !place.cutShort);
  line_.number("fileNumber", line.fileNumber);
  // As the listing's File_ID column shows it.
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::array<char, 8> fileId{};
  for (std::size_t index = 0; index < fileId.size(); ++index) {
    // Takes the highest four bits first, shifting by 28, 24 and so on to 0: 0x1A2B gives
    // "00001a2b", leading zeros kept.
    fileId[index] = DIGITS[(line.fileNumber >> (28 - 4 * index)) & 0xF];
  }
  line_.plainText("fileNumberHex", {fileId.data(), fileId.size()});
  line_.number("fileType", line.fileType);
  line_.number("length", line.fileLength);
  line_.text("to", "toHex", line.toText.view());
  line_.text("from", "fromHex", line.fromText.view());
  line_.time("time", line.fileTime);
  line_.text("title", "titleHex", line.titleText.view());
  return line_.finished();
}

void JsonListing::line(const char* name, const ShortLine& line, EntryPlace place) {
  // Compares the names' text, not the pointers; the layout is made again only when the file
  // changes, as its first keys hold the name.
  if (!lines_ || linesName_ != name) {
    lines_.emplace(name, withOffsets_);
    linesName_ = name;
  }
  std::string_view object = lines_->objectOf(line, place);
  std::fwrite(object.data(), 1, object.size(), console_.out);
}

void JsonListing::damaged(const char* name, HeaderSums sums, EntryPlace place) {
  std::fflush(console_.out);
  warnHeaderChecksum(console_.err, name, sums.computed);
  Json object = kindJson("error", name);
  // The offset appears only where withOffsets_ is set, as in the "line" objects.
  if (withOffsets_) {
    object["offset"] = place.offset;
  }
  object["wholeHeader"] = !place.cutShort;
  object["error"] = "header checksum error";
  object["headerChecksum"] = checksumJson(sums.expected, sums.computed);
  printJsonLine(console_.out, object);
}

void JsonListing::noHeader(const char* name, std::uint64_t offset) {
  std::fflush(console_.out);
  reportNoHeader(console_.err, name);
  printError(name, offset, "no Pacsat File Header");
}

void JsonListing::unreadable(const char* name, int error, std::uint64_t position) {
  std::fflush(console_.out);
  reportSystemError(console_.err, name, error);
  printError(name, position, std::strerror(error));
}

void JsonListing::hightime(const char* name, std::uint32_t latestUpload) {
  Json object = kindJson("hightime", name);
  // No upload time at all is written as null, not as a time object with 0 seconds.
  object["hightime"] = latestUpload == 0 ? Json() : timeJson(latestUpload);
  printJsonLine(console_.out, object);
}

void JsonListing::printError(const char* name, std::uint64_t offset, const char* error) {
  Json object = kindJson("error", name);
  if (withOffsets_) {
    object["offset"] = offset;
  }
  object["error"] = error;
  printJsonLine(console_.out, object);
}
