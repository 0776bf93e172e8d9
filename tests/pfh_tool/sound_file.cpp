/*
 * Builds a whole file whose header describes the body behind it, with errors added on request. The
 * header is built twice, first with zeros to learn its length, then with the File-size and
 * Body-offset that depend on that length.
 */
#include "pfh_tool/sound_file.h"

namespace {

Bytes headerWith(std::vector<Bytes> items, std::uint32_t fileSize, std::uint16_t bodySum,
                 std::uint16_t bodyOffset, Checksum checksum) {
  items.push_back(intItem(4, fileSize, 4));
  items.push_back(intItem(9, bodySum, 2));
  items.push_back(intItem(11, bodyOffset, 2));
  return header(items, checksum);
}

} // namespace

Bytes soundFile(const std::vector<Bytes>& items, const Bytes& body, FileFacts facts) {
  // The values do not change the header's length.
  auto length = static_cast<std::uint32_t>(headerWith(items, 0, 0, 0, facts.checksum).size());
  Bytes head =
      headerWith(items, static_cast<std::uint32_t>(length + body.size() + facts.fileSizeOff),
                 static_cast<std::uint16_t>(sum16(body) + facts.bodySumOff),
                 static_cast<std::uint16_t>(length + facts.bodyOffsetOff), facts.checksum);
  return concat({head, body});
}
