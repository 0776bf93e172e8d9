#include "json_listing.h"

#include "file_problems.h"
#include "files/messages.h"
#include "json_output.h"

namespace {

Json headerObject(const char* name, std::uint64_t offset, bool withOffset) {
  Json object = fileJson(name);
  if (withOffset) {
    object["offset"] = offset;
  }
  return object;
}

} // namespace

void JsonListing::line(const char* name, const ShortLine& line, std::uint64_t offset) {
  Json object = headerObject(name, offset, withOffsets_);
  object["fileNumber"] = line.fileNumber;
  object["fileType"] = line.fileType;
  object["length"] = line.fileLength;
  putText(object, "to", "toHex", line.toText.view());
  putText(object, "from", "fromHex", line.fromText.view());
  object["time"] = timeJson(line.fileTime);
  putText(object, "title", "titleHex", line.titleText.view());
  printJsonLine(console_.out, object);
}

void JsonListing::damaged(const char* name, const pfh::HeaderView& header, std::uint64_t offset) {
  std::fflush(console_.out);
  warnHeaderChecksum(console_.err, name, header.computedSum());
  Json object = headerObject(name, offset, withOffsets_);
  object["error"] = "header checksum error";
  object["headerChecksum"] = checksumJson(header.expectedSum(), header.computedSum());
  printJsonLine(console_.out, object);
}

void JsonListing::noHeader(const char* name) {
  std::fflush(console_.out);
  reportNoHeaderIn(name, true, console_);
}

void JsonListing::unreadable(const char* name, int error, std::uint64_t /*position*/) {
  std::fflush(console_.out);
  reportUnreadable(name, error, true, console_);
}

void JsonListing::hightime(const char* name, std::uint32_t latestUpload) {
  Json object = fileJson(name);
  object["hightime"] = latestUpload == 0 ? Json() : timeJson(latestUpload);
  printJsonLine(console_.out, object);
}
