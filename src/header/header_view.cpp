/*
 * Hands out what a header walk stored in a view or step; nothing is parsed or summed again here.
 */
#include "pfh/header.h"

namespace pfh {

std::span<const unsigned char> HeaderView::bytes() const {
  return bytes_;
}

std::size_t HeaderView::length() const {
  return bytes_.size();
}

ItemIterator HeaderView::begin() const {
  return ItemIterator(bytes_.empty() ? nullptr : bytes_.data() + 2);
}

ItemIterator HeaderView::end() const {
  // The walk leaves this at the terminator's opening, or at an item cut short, so iteration stops
  // before either.
  return ItemIterator(itemsEnd_);
}

std::uint16_t HeaderView::computedSum() const {
  return computedSum_;
}

std::optional<std::uint16_t> HeaderView::expectedSum() const {
  return expectedSum_;
}

bool HeaderView::passes() const {
  // An optional without a value equals no number, so a header lacking a Header-checksum item fails
  // even if its sum is 0.
  return expectedSum_ == computedSum_;
}

std::optional<std::uint16_t> HeaderView::bodyChecksum() const {
  return bodyChecksum_;
}

std::optional<std::uint32_t> HeaderView::fileNumber() const {
  return fileNumber_;
}

Step::Step(StepKind kind, std::uint64_t offset, const HeaderView& header, int error)
    : header_(header), offset_(offset), kind_(kind), error_(error) {}

StepKind Step::kind() const {
  return kind_;
}

const HeaderView& Step::header() const {
  return header_;
}

int Step::error() const {
  return error_;
}

std::uint64_t Step::offset() const {
  return offset_;
}

} // namespace pfh
