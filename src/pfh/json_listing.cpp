#include "json_listing.h"

#include <array>
#include <cstring>

#include "files/messages.h"
#include "json_output.h"

void JsonListing::line(const char* name, const ShortLine& line, EntryPlace place) {
  if (lineKeysName_ != name) {
    line_.open("\"kind\":\"line\",\"schema\":" + std::to_string(JSON_SCHEMA));
    line_.text("file", "fileHex", name);
    lineKeys_ = line_.keys().substr(1);
    lineKeysName_ = name;
  }
  line_.open(lineKeys_);
  if (withOffsets_) {
    line_.number("offset", place.offset);
  }
  line_.boolean("wholeHeader", !place.cutShort);
  line_.number("fileNumber", line.fileNumber);
  // As the listing's File_ID column shows it.
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::array<char, 8> fileId{};
  for (std::size_t index = 0; index < fileId.size(); ++index) {
    fileId[index] = DIGITS[(line.fileNumber >> (28 - 4 * index)) & 0xF];
  }
  line_.plainText("fileNumberHex", {fileId.data(), fileId.size()});
  line_.number("fileType", line.fileType);
  line_.number("length", line.fileLength);
  line_.text("to", "toHex", line.toText.view());
  line_.text("from", "fromHex", line.fromText.view());
  line_.time("time", line.fileTime);
  line_.text("title", "titleHex", line.titleText.view());
  line_.print(console_.out);
}

void JsonListing::damaged(const char* name, const pfh::HeaderView& header, EntryPlace place) {
  std::fflush(console_.out);
  warnHeaderChecksum(console_.err, name, header.computedSum());
  Json object = kindJson("error", name);
  if (withOffsets_) {
    object["offset"] = place.offset;
  }
  object["wholeHeader"] = !place.cutShort;
  object["error"] = "header checksum error";
  object["headerChecksum"] = checksumJson(header.expectedSum(), header.computedSum());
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
