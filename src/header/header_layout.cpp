#include "header/header_layout.h"

#include "header/value_sum.h"

namespace pfh {

void HeaderLayout::add(std::uint16_t number, std::span<const unsigned char> value) {
  std::size_t at = bytes_.size();
  bytes_.resize(at + 3);
  putLowByteFirst(std::span(bytes_).subspan(at, 2), number);
  bytes_[at + 2] = static_cast<unsigned char>(value.size());
  at += 3;
  bytes_.insert(bytes_.end(), value.begin(), value.end());
  for (std::size_t item = 0; item < FILLED_COUNT; ++item) {
    if (number == FILLED_NUMBERS[item]) {
      filledAt_[item] = at;
    }
  }
}

void HeaderLayout::put(Filled item, std::uint64_t number, std::size_t width) {
  std::size_t at = filledAt_[item];
  // An item of another width than its own is not one the layout can fill in.
  if (at != NOWHERE && bytes_[at - 1] == width) {
    putLowByteFirst(std::span(bytes_).subspan(at, width), number);
  }
}

BuiltHeader HeaderLayout::finish(std::uint64_t bodyLength,
                                 std::optional<std::uint16_t> bodySum) && {
  std::size_t headerLength = length();
  if (headerLength > MOST_HEADER_LENGTH) {
    return {{}, Refusal::HeaderTooLong};
  }
  if (!fileSizeHolds(headerLength, bodyLength)) {
    return {{}, Refusal::FileTooLarge};
  }
  bytes_.insert(bytes_.end(), TERMINATOR_LENGTH, 0);
  put(FILE_SIZE, headerLength + bodyLength, 4);
  if (bodySum) {
    put(BODY_CHECKSUM, *bodySum, 2);
  }
  put(BODY_OFFSET, headerLength, 2);
  put(HEADER_CHECKSUM, 0, 2);
  // The checksum is taken over the very bytes written, its own two still zero.
  put(HEADER_CHECKSUM, valueSum(bytes_.data(), bytes_.size()), 2);
  return {std::move(bytes_), Refusal::None};
}

} // namespace pfh
