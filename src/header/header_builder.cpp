#include <algorithm>
#include <vector>

#include "header/body_checksum.h"
#include "pfh/builder.h"
#include "pfh/catalogue.h"

namespace pfh {

namespace {

constexpr std::size_t MOST_VALUE_BYTES = 255; // the most an item's length byte can say
constexpr std::uint64_t MOST_FILE_SIZE = 0xFFFFFFFF;

// The four items that build() fills in, with their widths.
struct FilledItem {
  std::uint16_t number;
  std::size_t width;
};
constexpr FilledItem FILLED_ITEMS[] = {
    {ID_FILE_SIZE, 4}, {ID_BODY_CHECKSUM, 2}, {ID_HEADER_CHECKSUM, 2}, {ID_BODY_OFFSET, 2}};

const FilledItem* filledItem(std::uint16_t number) {
  const FilledItem* found =
      std::find_if(std::begin(FILLED_ITEMS), std::end(FILLED_ITEMS),
                   [number](const FilledItem& item) { return item.number == number; });
  return found != std::end(FILLED_ITEMS) ? found : nullptr;
}

struct GivenValue {
  std::uint16_t number;
  std::vector<unsigned char> bytes;
  bool omitted = false; // written not at all
};

void putInteger(std::vector<unsigned char>& header, std::size_t at, std::uint32_t number,
                std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    header[at + i] = static_cast<unsigned char>(number >> (8 * i));
  }
}

} // namespace

struct HeaderBuilder::Values {
  std::vector<GivenValue> given;  // in the order first given
  mutable std::size_t length = 0; // of the header laid out last; 0 until it is, or after a change

  const GivenValue* find(std::uint16_t number) const {
    auto found = std::find_if(given.begin(), given.end(),
                              [number](const GivenValue& value) { return value.number == number; });
    return found != given.end() ? &*found : nullptr;
  }

  // The header with the four filled-in items' values as zero bytes, and where each value lies.
  std::vector<unsigned char> layOut(std::size_t (&positions)[std::size(FILLED_ITEMS)]) const;
};

std::vector<unsigned char>
HeaderBuilder::Values::layOut(std::size_t (&positions)[std::size(FILLED_ITEMS)]) const {
  std::vector<unsigned char> header = {0xAA, 0x55};
  auto put = [&header](std::uint16_t number, std::span<const unsigned char> value) {
    header.push_back(static_cast<unsigned char>(number & 0xFF));
    header.push_back(static_cast<unsigned char>(number >> 8));
    header.push_back(static_cast<unsigned char>(value.size()));
    header.insert(header.end(), value.begin(), value.end());
  };
  for (const ItemDef& row : knownItems()) {
    std::vector<unsigned char> bytes;
    if (const FilledItem* filled = filledItem(row.number); filled != nullptr) {
      positions[filled - FILLED_ITEMS] = header.size() + 3;
      bytes.assign(filled->width, 0);
    } else if (const GivenValue* value = find(row.number); value != nullptr) {
      if (value->omitted) {
        continue;
      }
      bytes = value->bytes;
    } else {
      bytes.assign(row.length, row.blankFill ? ' ' : 0);
    }
    if (!bytes.empty() || row.mandatory) {
      put(row.number, bytes);
    }
  }
  for (const GivenValue& value : given) {
    bool known = value.number != 0 && findItemDef(value.number).number == value.number;
    // An empty item numbered 0 would be taken for the terminator.
    if (!known && !value.omitted && (value.number != 0 || !value.bytes.empty())) {
      put(value.number, value.bytes);
    }
  }
  header.insert(header.end(), {0, 0, 0});
  return header;
}

HeaderBuilder::HeaderBuilder() : values_(std::make_unique<Values>()) {}
HeaderBuilder::~HeaderBuilder() = default;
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

void HeaderBuilder::set(std::uint16_t number, ByteView bytes) {
  std::span<const unsigned char> value =
      bytes.span().first(std::min(bytes.size(), MOST_VALUE_BYTES));
  values_->length = 0;
  auto& given = values_->given;
  auto found = std::find_if(given.begin(), given.end(),
                            [number](const GivenValue& one) { return one.number == number; });
  if (found != given.end()) {
    found->bytes.assign(value.begin(), value.end());
    found->omitted = false;
  } else {
    given.push_back({number, {value.begin(), value.end()}});
  }
}

void HeaderBuilder::unset(std::uint16_t number) {
  values_->length = 0;
  std::erase_if(values_->given, [number](const GivenValue& one) { return one.number == number; });
}

void HeaderBuilder::omit(std::uint16_t number) {
  set(number, {});
  auto& given = values_->given;
  std::find_if(given.begin(), given.end(), [number](const GivenValue& one) {
    return one.number == number;
  })->omitted = true;
}

HeaderBuilder HeaderBuilder::fromHeader(const HeaderView& header) {
  HeaderBuilder builder;
  for (Item item : header) {
    builder.set(item.number, item.value);
  }
  return builder;
}

void HeaderBuilder::setText(std::uint16_t number, std::string_view text) {
  set(number, {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

void HeaderBuilder::setInteger(std::uint16_t number, std::uint32_t value, std::size_t width) {
  unsigned char bytes[4] = {};
  width = std::min<std::size_t>(width, 4);
  for (std::size_t i = 0; i < width; ++i) {
    bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  }
  set(number, {bytes, width});
}

std::size_t HeaderBuilder::length() const {
  if (values_->length == 0) {
    std::size_t positions[std::size(FILLED_ITEMS)] = {};
    values_->length = values_->layOut(positions).size();
  }
  return values_->length;
}

bool HeaderBuilder::fits(std::uint64_t bodyLength) const {
  return bodyLength <= MOST_FILE_SIZE - length();
}

std::vector<unsigned char> HeaderBuilder::build(std::uint64_t bodyLength,
                                                std::uint16_t bodySum) const {
  std::size_t positions[std::size(FILLED_ITEMS)] = {};
  std::vector<unsigned char> header = values_->layOut(positions);
  auto fileSize = static_cast<std::uint32_t>(header.size() + bodyLength);
  putInteger(header, positions[0], fileSize, 4);
  putInteger(header, positions[1], bodySum, 2);
  putInteger(header, positions[3], static_cast<std::uint32_t>(header.size() & 0xFFFF), 2);
  // The checksum is taken over the very bytes written, its own two still zero.
  putInteger(header, positions[2], sumBytes(header, 0), 2);
  return header;
}

std::vector<unsigned char> HeaderBuilder::build(ByteView body) const {
  return build(body.size(), sumBytes(body, 0));
}

} // namespace pfh
