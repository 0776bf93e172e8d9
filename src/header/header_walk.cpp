#include "header/header_walk.h"

#include "header/body_checksum.h"
#include "header/value_sum.h"
#include "pfh/catalogue.h"

namespace pfh {

namespace {
constexpr std::size_t OPENING = 3; // number low byte, number high byte, length
constexpr std::size_t ITEM_AND_OPENING = OPENING + 255 + OPENING;
constexpr std::uint64_t NOTED_NUMBERS =
    (std::uint64_t{1} << 0) | (std::uint64_t{1} << ID_FILE_NUMBER) |
    (std::uint64_t{1} << ID_BODY_CHECKSUM) | (std::uint64_t{1} << ID_HEADER_CHECKSUM);

// Whether the item at offset at is there whole: its opening, and its value unless it is the
// terminator.
bool isWholeAt(std::span<const unsigned char> bytes, std::size_t at) {
  if (bytes.size() - at < OPENING) {
    return false;
  }
  const unsigned char* opening = bytes.data() + at;
  bool terminator = (opening[0] | opening[1] | opening[2]) == 0;
  return terminator || bytes.size() - at - OPENING >= opening[2];
}
} // namespace

namespace {
// What the plain walk tells of the items: nothing.
struct NoVisit {
  static constexpr std::uint64_t wanted() { return 0; }
  void operator()(const Item& /*item*/) const {}
};

struct VisitorCall {
  ItemVisitor& visitor;
  std::uint64_t wanted() const { return visitor.wanted(); }
  void operator()(const Item& item) const { visitor.item(item); }
};
} // namespace

template <WalkSums sums> WalkEnd HeaderWalk::walk(std::span<const unsigned char> bytes) {
  return walkItems<sums>(bytes, NoVisit{});
}

WalkEnd HeaderWalk::walk(std::span<const unsigned char> bytes, ItemVisitor& visitor) {
  return walkItems<WalkSums::Kept>(bytes, VisitorCall{visitor});
}

template <WalkSums sums, typename Visit>
WalkEnd HeaderWalk::walkItems(std::span<const unsigned char> bytes, Visit visit) {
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
  // The state is kept in locals while the items are stepped over: the header's bytes, read as
  // characters, could alias the members, which would then be stored and loaded again per item.
  // Far from the end of the bytes an item and the opening after it are there whatever its
  // length, so only the items near the end are tested for room. The walk steps by a pointer,
  // so that each item's length is loaded straight from the last step's sum.
  const unsigned char* nearEnd = header + (size > ITEM_AND_OPENING ? size - ITEM_AND_OPENING : 0);
  const unsigned char* at = header + itemAt_;
  const std::uint64_t tested = NOTED_NUMBERS | visit.wanted();
  WalkEnd end = WalkEnd::NeedsMore;
  for (;;) {
    if (at >= nearEnd && !isWholeAt(bytes, static_cast<std::size_t>(at - header))) {
      break;
    }
    Item item = *ItemIterator(at);
    // The terminator (number 0), the File-number, the two checksum items and the items the
    // visitor wants are found by one bit test on the number's low six bits, which keeps the usual
    // item to a single branch here; the few others that pass it are told apart after.
    if (((tested >> (item.number & 63U)) & 1U) != 0) {
      if (item.number == 0 && item.value.empty()) {
        whole_ = true;
        end = WalkEnd::Whole;
        break;
      }
      takeNotedItem<sums>(item.number, item.value);
      if (((visit.wanted() >> (item.number & 63U)) & 1U) != 0) {
        visit(item);
      }
    }
    at += OPENING + item.value.size();
  }
  itemAt_ = static_cast<std::size_t>(at - header);
  return end;
}

template <WalkSums sums>
void HeaderWalk::takeNotedItem(std::uint16_t number, std::span<const unsigned char> value) {
  Item item{number, value};
  if (number == ID_FILE_NUMBER) {
    fileNumber_ = item.integer();
  } else if (number == ID_HEADER_CHECKSUM) {
    expectedSum_ = static_cast<std::uint16_t>(item.integer());
    if constexpr (sums == WalkSums::Kept) {
      unsummed_ = static_cast<std::uint16_t>(unsummed_ + valueSum(value.data(), value.size()));
    }
  } else if (number == ID_BODY_CHECKSUM) {
    bodyChecksum_ = static_cast<std::uint16_t>(item.integer());
  }
}

template WalkEnd HeaderWalk::walk<WalkSums::Kept>(std::span<const unsigned char> bytes);
template WalkEnd HeaderWalk::walk<WalkSums::Skipped>(std::span<const unsigned char> bytes);

std::uint16_t HeaderWalk::computedSum(std::span<const unsigned char> bytes) const {
  // Of an item cut short, the opening counts once it is there whole; its value never does.
  std::size_t summed = itemAt_ + (bytes.size() - itemAt_ >= OPENING ? OPENING : 0);
  return static_cast<std::uint16_t>(sumBytes(bytes.first(summed), 0) - unsummed_);
}

HeaderView HeaderWalk::view(std::span<const unsigned char> bytes) const {
  HeaderView view;
  if (started()) {
    fill(view, bytes);
  }
  return view;
}

void HeaderWalk::fill(HeaderView& view, std::span<const unsigned char> bytes) const {
  view.bytes_ = whole_ ? bytes.first(length()) : bytes;
  view.itemsEnd_ = bytes.data() + itemAt_;
  view.computedSum_ = computedSum(bytes);
  view.expectedSum_ = expectedSum_;
  view.bodyChecksum_ = bodyChecksum_;
  view.fileNumber_ = fileNumber_;
}

Step parseHeader(ByteView bytes) {
  HeaderWalk walk;
  switch (walk.walk(bytes)) {
  case WalkEnd::Whole:
    return walk.step(StepKind::Header, 0, bytes);
  case WalkEnd::Stray:
    return walk.step(StepKind::StrayBytes, 0, bytes);
  case WalkEnd::NeedsMore:
    break;
  }
  return walk.step(walk.started() ? StepKind::CutShort : StepKind::EndOfFile, 0, bytes);
}

} // namespace pfh
