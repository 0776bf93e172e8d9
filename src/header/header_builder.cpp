/*
 * Builds a header from values given by item number. Known items are laid out in the catalogue's
 * order, with defaults where nothing was given, and unknown ones follow in the order first given.
 * The layout is made afresh for each length(), fits() and build(), so all three work from the same
 * values, and finish() fills in the sizes and checksums at the end.
 */
#include <algorithm>
#include <vector>

#include "header/body_checksum.h"
#include "header/header_layout.h"
#include "pfh/builder.h"
#include "pfh/catalogue.h"
#include "pfh/values.h"

namespace pfh {

namespace {

bool isFilledIn(std::uint16_t number) {
  return std::find(FILLED_NUMBERS.begin(), FILLED_NUMBERS.end(), number) != FILLED_NUMBERS.end();
}

// An omitted entry differs from a missing one: a known item with no entry gets its default, an
// omitted one is left out.
struct GivenValue {
  std::uint16_t number;
  std::vector<unsigned char> bytes;
  bool omitted = false; // written not at all
};

} // namespace

struct HeaderBuilder::Values {
  std::vector<GivenValue> given; // in the order first given

  // The pointer holds only until an entry is added to or erased from given.
  GivenValue* find(std::uint16_t number) {
    auto found = std::find_if(given.begin(), given.end(),
                              [number](const GivenValue& value) { return value.number == number; });
    return found != given.end() ? &*found : nullptr;
  }
  const GivenValue* find(std::uint16_t number) const {
    return const_cast<Values*>(this)->find(number);
  }
  // A number has at most one entry. A second value replaces the first in its old place and undoes
  // an earlier omit().
  void put(std::uint16_t number, std::span<const unsigned char> value) {
    if (GivenValue* found = find(number); found != nullptr) {
      found->bytes.assign(value.begin(), value.end());
      found->omitted = false;
    } else {
      given.push_back({number, {value.begin(), value.end()}});
    }
  }

  // The header with the four filled-in items' values as zero bytes.
  HeaderLayout layOut() const;
};

HeaderLayout HeaderBuilder::Values::layOut() const {
  HeaderLayout layout;
  for (const ItemDef& row : knownItems()) {
    std::vector<unsigned char> bytes;
    // Tested before the given values, so a value or an omit() for one of these four has no effect
    // on the header.
    if (isFilledIn(row.number)) {
      bytes.assign(valueWidth(row.type), 0);
    } else if (const GivenValue* value = find(row.number); value != nullptr) {
      if (value->omitted) {
        continue;
      }
      bytes = value->bytes;
    } else {
      bytes.assign(row.length, row.blankFill ? ' ' : 0);
    }
    // An empty optional item is left out, while a mandatory one is written with length 0.
    if (!bytes.empty() || row.mandatory) {
      layout.add(row.number, bytes);
    }
  }
  for (const GivenValue& value : given) {
    // Known items were written by the loop above and must not come twice. Number 0 counts as
    // unknown whatever the lookup returns.
    bool known = value.number != 0 && findItemDef(value.number).number == value.number;
    // An empty item numbered 0 would be taken for the terminator.
    if (!known && !value.omitted && (value.number != 0 || !value.bytes.empty())) {
      layout.add(value.number, value.bytes);
    }
  }
  return layout;
}

HeaderBuilder::HeaderBuilder() : values_(std::make_unique<Values>()) {}
HeaderBuilder::~HeaderBuilder() = default;
// Copies the values themselves, so a change to one builder does not reach the other.
HeaderBuilder::HeaderBuilder(const HeaderBuilder& other)
    : values_(std::make_unique<Values>(*other.values_)) {}
HeaderBuilder& HeaderBuilder::operator=(const HeaderBuilder& other) {
  if (this != &other) {
    *values_ = *other.values_;
  }
  return *this;
}
HeaderBuilder::HeaderBuilder(HeaderBuilder&&) noexcept = default;
HeaderBuilder& HeaderBuilder::operator=(HeaderBuilder&&) noexcept = default;

ValueCheck HeaderBuilder::set(std::uint16_t number, ByteView bytes) {
  std::span<const unsigned char> value = bytes.span();
  ValueCheck check = checkValue(number, value);
  // A refused value changes nothing; one set earlier stays.
  if (check.ok()) {
    values_->put(number, value);
  }
  return check;
}

// Forgets the value and any omit(), so a known item goes back to its default.
void HeaderBuilder::unset(std::uint16_t number) {
  std::erase_if(values_->given, [number](const GivenValue& one) { return one.number == number; });
}

void HeaderBuilder::omit(std::uint16_t number) {
  values_->put(number, {});
  // put() comes first: it makes sure there is an entry to find, and it clears the flag set here.
  values_->find(number)->omitted = true;
}

HeaderBuilder HeaderBuilder::fromHeader(const HeaderView& header) {
  HeaderBuilder builder;
  // Taken as they stand, even where the builder would refuse them: keeping is no change.
  for (Item item : header) {
    // If the header repeats a number, the last value wins, in the place of the first.
    builder.values_->put(item.number, item.value);
  }
  // A known item the header lacks stays out, so that a header built here comes back the same.
  for (const ItemDef& row : knownItems()) {
    if (builder.values_->find(row.number) == nullptr) {
      builder.omit(row.number);
    }
  }
  return builder;
}

ValueCheck HeaderBuilder::setText(std::uint16_t number, std::string_view text) {
  return set(number, {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

ValueCheck HeaderBuilder::setInteger(std::uint16_t number, std::uint32_t value, std::size_t width) {
  if (width < 1 || width > 4) {
    return {Refusal::BadWidth, number};
  }
  // 300 in one byte leaves 300 >> 8 = 1 and is refused; in two bytes it leaves 0. Width 4 skips
  // the test, as shifting a 32-bit value by 32 is undefined.
  if (width < 4 && value >> (8 * width) != 0) {
    return {Refusal::NumberTooLarge, number};
  }
  return set(number, lowByteFirst(value, width));
}

// Needs no body: the filled-in items already stand in the layout as zero bytes of their widths.
std::size_t HeaderBuilder::length() const {
  return values_->layOut().length();
}

// Tests the file size alone; a header that is itself too long is refused by build().
bool HeaderBuilder::fits(std::uint64_t bodyLength) const {
  return fileSizeHolds(length(), bodyLength);
}

BuiltHeader HeaderBuilder::build(std::uint64_t bodyLength, std::uint16_t bodySum) const {
  return values_->layOut().finish(bodyLength, bodySum);
}

BuiltHeader HeaderBuilder::build(ByteView body) const {
  return build(body.size(), sumBytes(body, 0));
}

} // namespace pfh
