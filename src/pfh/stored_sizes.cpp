/*
 * Keeps the size and offset values of an existing entry and puts them into a header made by the
 * editor. The editor's header is parsed again and copied item by item, with the stored values
 * swapped in, and then summed afresh because its bytes have changed.
 */
#include "stored_sizes.h"

#include <span>

#include "pfh/checksum.h"
#include "pfh/items.h"
#include "pfh/reader.h"

using Bytes = std::vector<unsigned char>;

StoredSizes::StoredSizes(const pfh::HeaderView& header) {
  for (pfh::Item item : header) {
    if (item.number == pfh::ID_FILE_SIZE) {
      fileSize.emplace(item.value.begin(), item.value.end());
    } else if (item.number == pfh::ID_BODY_OFFSET) {
      bodyOffset.emplace(item.value.begin(), item.value.end());
    }
  }
}

const std::optional<Bytes>& StoredSizes::of(std::uint16_t number) const {
  // Any number other than File-size gives the body offset, so callers must ask for these two only.
  return number == pfh::ID_FILE_SIZE ? fileSize : bodyOffset;
}

pfh::BuiltHeader withStoredSizes(const pfh::HeaderEditor& editor, const StoredSizes& stored) {
  pfh::BuiltHeader built = editor.build(0);
  if (!built.ok()) {
    return built;
  }
  pfh::HeaderView made = pfh::parseHeader(built.bytes).header();
  Bytes bytes = {0xAA, 0x55};
  std::size_t sumAt = 0;
  auto append = [&bytes](std::uint16_t number, std::span<const unsigned char> value) {
    bytes.insert(bytes.end(), {static_cast<unsigned char>(number & 0xFF),
                               static_cast<unsigned char>(number >> 8),
                               static_cast<unsigned char>(value.size())});
    bytes.insert(bytes.end(), value.begin(), value.end());
  };
  for (pfh::Item item : made) {
    if (item.number == pfh::ID_FILE_SIZE || item.number == pfh::ID_BODY_OFFSET) {
      if (const std::optional<Bytes>& value = stored.of(item.number)) {
        append(item.number, *value);
      }
    } else if (item.number == pfh::ID_HEADER_CHECKSUM) {
      // Skips the item's two number bytes and its length byte: an item starting at offset 2 has
      // its value at 5.
      sumAt = bytes.size() + 3;
      append(item.number, Bytes(2, 0));
    } else {
      append(item.number, item.value);
    }
  }
  bytes.insert(bytes.end(), {0, 0, 0});
  // Checked again here, as stored values may be longer than those they replace.
  if (bytes.size() > 65535) {
    return {{}, pfh::Refusal::HeaderTooLong};
  }
  // The header checksum sums every byte with its own value counted as zero, as written here.
  pfh::BodyChecksum sum;
  sum.add(bytes);
  bytes[sumAt] = static_cast<unsigned char>(sum.value() & 0xFF);
  bytes[sumAt + 1] = static_cast<unsigned char>(sum.value() >> 8);
  return {std::move(bytes), pfh::Refusal::None};
}
