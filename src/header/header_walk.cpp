#include "header/header_walk.h"

#include "header/value_sum.h"
#include "pfh/catalogue.h"

namespace pfh {

namespace {
constexpr std::size_t OPENING = 3; // number low byte, number high byte, length
} // namespace

WalkEnd HeaderWalk::walk(std::span<const unsigned char> bytes) {
  const unsigned char* header = bytes.data();
  std::size_t size = bytes.size();
  if (itemAt_ == 0) {
    if (size == 0) {
      return WalkEnd::NeedsMore;
    }
    if (header[0] != 0xAA) {
      return WalkEnd::Stray;
    }
    if (size == 1) {
      return WalkEnd::NeedsMore;
    }
    if (header[1] != 0x55) {
      return WalkEnd::Stray;
    }
    itemAt_ = 2;
  }
  for (;;) {
    if (size - itemAt_ < OPENING) {
      return WalkEnd::NeedsMore;
    }
    Item item = *ItemIterator(header + itemAt_);
    if (item.number == 0 && item.value.empty()) {
      whole_ = true;
      return WalkEnd::Whole;
    }
    if (size - itemAt_ - OPENING < item.value.size()) {
      return WalkEnd::NeedsMore;
    }
    // One test for the two checksum items, numbered one after the other, keeps the usual item
    // to a single branch here.
    static_assert(ID_HEADER_CHECKSUM == ID_BODY_CHECKSUM + 1);
    if (static_cast<unsigned>(item.number - ID_BODY_CHECKSUM) <= 1) {
      auto value = static_cast<std::uint16_t>(item.integer());
      if (item.number == ID_HEADER_CHECKSUM) {
        expectedSum_ = value;
        unsummed_ = static_cast<std::uint16_t>(
            unsummed_ + valueSumScalar(item.value.data(), item.value.size()));
      } else {
        bodyChecksum_ = value;
      }
    } else if (item.number == ID_FILE_NUMBER) {
      fileNumber_ = item.integer();
    }
    itemAt_ += OPENING + item.value.size();
  }
}

HeaderView HeaderWalk::view(std::span<const unsigned char> bytes) const {
  HeaderView view;
  if (!started()) {
    return view;
  }
  // Of an item cut short, the opening counts once it is there whole; its value never does.
  std::size_t summed = itemAt_ + (bytes.size() - itemAt_ >= OPENING ? OPENING : 0);
  view.bytes_ = whole_ ? bytes.first(length()) : bytes;
  view.itemsBegin_ = bytes.data() + 2;
  view.itemsEnd_ = bytes.data() + itemAt_;
  view.computedSum_ = static_cast<std::uint16_t>(runSum(bytes.data(), summed) - unsummed_);
  view.expectedSum_ = expectedSum_;
  view.bodyChecksum_ = bodyChecksum_;
  view.fileNumber_ = fileNumber_;
  return view;
}

std::uint32_t Item::integer() const {
  const unsigned char* bytes = value.data();
  switch (value.size()) {
  case 4:
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
  case 3:
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
  case 2:
    return bytes[0] | (bytes[1] << 8);
  case 1:
    return bytes[0];
  default:
    return 0;
  }
}

Step parseHeader(std::span<const unsigned char> bytes) {
  HeaderWalk walk;
  switch (walk.walk(bytes)) {
  case WalkEnd::Whole:
    return {StepKind::Header, walk.view(bytes), 0};
  case WalkEnd::Stray:
    return {StepKind::StrayBytes, {}, 0};
  case WalkEnd::NeedsMore:
    break;
  }
  return walk.started() ? Step{StepKind::CutShort, walk.view(bytes), 0}
                        : Step{StepKind::EndOfFile, {}, 0};
}

} // namespace pfh
