#include "adapters.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace pfh_python {

pfh::HeaderView OwnedHeader::view() const {
  return pfh::parseHeader(bytes).header();
}

const std::vector<OwnedHeader::ItemPlace>& OwnedHeader::places() const {
  if (!places_) {
    places_.emplace();
    for (pfh::Item item : view()) {
      places_->push_back({item.number, static_cast<std::uint32_t>(item.value.data() - bytes.data()),
                          item.length()});
    }
  }
  return *places_;
}

OwnedHeader ownHeader(const pfh::HeaderView& view, bool whole) {
  OwnedHeader owned;
  owned.bytes.assign(view.bytes().begin(), view.bytes().end());
  owned.whole = whole;
  owned.computedSum = view.computedSum();
  owned.expectedSum = view.expectedSum();
  owned.bodyChecksum = view.bodyChecksum();
  owned.fileNumber = view.fileNumber();
  return owned;
}

namespace {

Found foundAt(const pfh::Step& step, std::uint64_t offset) {
  Found found;
  found.kind = step.kind();
  found.offset = offset;
  found.error = step.error();
  if (step.kind() == pfh::StepKind::Header || step.kind() == pfh::StepKind::CutShort ||
      step.kind() == pfh::StepKind::ReadError) {
    found.header = ownHeader(step.header(), step.kind() == pfh::StepKind::Header);
  }
  return found;
}

} // namespace

Found HeaderSteps::next() {
  std::uint64_t offset = reader_.position();
  return foundAt(reader_.next(), offset);
}

HeaderSteps::Rest HeaderSteps::sumRest() {
  Rest rest;
  pfh::BodyChecksum sum;
  for (pfh::Block block = reader_.nextBlock(); block.kind != pfh::BlockKind::EndOfFile;
       block = reader_.nextBlock()) {
    if (block.kind == pfh::BlockKind::ReadError) {
      rest.error = block.error;
      break;
    }
    sum.add(block.bytes);
    rest.length += block.bytes.size();
  }
  rest.sum = sum.value();
  return rest;
}

Found parseStart(std::span<const unsigned char> bytes) {
  return foundAt(pfh::parseHeader(bytes), 0);
}

const pfh::ItemDef& itemDef(std::uint16_t number) {
  return pfh::findItemDef(number);
}

namespace {

std::string inLowerCase(std::string_view name) {
  std::string lower(name);
  for (char& letter : lower) {
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  }
  return lower;
}

} // namespace

std::optional<std::uint16_t> numberNamed(std::string_view name) {
  static const std::unordered_map<std::string, std::uint16_t> numbers = [] {
    std::unordered_map<std::string, std::uint16_t> byName;
    for (const pfh::ItemDef& def : pfh::knownItems()) {
      byName.emplace(inLowerCase(def.name), def.number);
    }
    return byName;
  }();
  auto found = numbers.find(inLowerCase(name));
  return found != numbers.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<std::size_t> widthOf(pfh::ValueType type) {
  switch (type) {
  case pfh::ValueType::Byte:
  case pfh::ValueType::Seu:
  case pfh::ValueType::Compression:
    return 1;
  case pfh::ValueType::Word:
    return 2;
  case pfh::ValueType::Time:
  case pfh::ValueType::Long:
    return 4;
  case pfh::ValueType::Text:
  case pfh::ValueType::Raw:
    break;
  }
  return std::nullopt;
}

Bytes buildHeader(const ItemValues& items, std::span<const unsigned char> body) {
  pfh::HeaderBuilder builder;
  for (const auto& [number, value] : items) {
    if (value) {
      if (pfh::ValueCheck check = builder.set(number, *value); !check.ok()) {
        throw std::invalid_argument("item " + std::to_string(check.number) + ": " +
                                    pfh::refusalName(check.refusal));
      }
    } else {
      builder.omit(number);
    }
  }
  pfh::BuiltHeader built = builder.build(body);
  if (!built.ok()) {
    throw std::invalid_argument(pfh::refusalName(built.refusal));
  }
  return std::move(built.bytes);
}

namespace {

void putInteger(unsigned char* at, std::size_t width, std::uint64_t value) {
  for (std::size_t i = 0; i < width; ++i) {
    at[i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

// The width an item filled in from the header's layout keeps: its own when it is one an integer
// can have, else the usual one.
std::size_t filledWidth(std::size_t width, std::size_t usual) {
  return width >= 1 && width <= 4 ? width : usual;
}

} // namespace

Bytes editKeepingOrder(const OwnedHeader& header, const ItemValues& changes) {
  std::map<std::uint16_t, std::optional<Bytes>> changed(changes.begin(), changes.end());
  pfh::HeaderView view = header.view();
  std::map<std::uint16_t, std::size_t> lastOf; // the index of each number's last item
  std::vector<pfh::Item> items(view.begin(), view.end());
  for (std::size_t i = 0; i < items.size(); ++i) {
    lastOf[items[i].number] = i;
  }

  std::vector<std::pair<std::uint16_t, Bytes>> laidOut;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto change = changed.find(items[i].number);
    bool isChanged = change != changed.end();
    if (isChanged && !change->second) {
      continue;
    }
    if (isChanged && lastOf[items[i].number] == i) {
      laidOut.emplace_back(items[i].number, *change->second);
    } else {
      laidOut.emplace_back(items[i].number, Bytes(items[i].value.begin(), items[i].value.end()));
    }
  }
  for (const auto& [number, value] : changes) {
    if (value && !lastOf.contains(number)) {
      laidOut.emplace_back(number, *value);
    }
  }
  // The items the layout fills in: the last of each number, the header checksum added when
  // there was none, so that the header passes.
  auto lastLaidOut = [&](std::uint16_t number) -> Bytes* {
    for (auto item = laidOut.rbegin(); item != laidOut.rend(); ++item) {
      if (item->first == number) {
        return &item->second;
      }
    }
    return nullptr;
  };
  if (lastLaidOut(pfh::ID_HEADER_CHECKSUM) == nullptr) {
    laidOut.emplace_back(pfh::ID_HEADER_CHECKSUM, Bytes(2));
  }
  lastLaidOut(pfh::ID_HEADER_CHECKSUM)->assign(2, 0);
  if (Bytes* offset = lastLaidOut(pfh::ID_BODY_OFFSET)) {
    offset->resize(filledWidth(offset->size(), 2));
  }
  Bytes* size = lastLaidOut(pfh::ID_FILE_SIZE);
  std::optional<std::uint32_t> oldSize = pfh::fileSize(view);
  if (size != nullptr) {
    size->resize(filledWidth(size->size(), 4));
  }

  std::size_t length = 2 + 3;
  for (const auto& item : laidOut) {
    length += 3 + item.second.size();
  }
  if (Bytes* offset = lastLaidOut(pfh::ID_BODY_OFFSET)) {
    putInteger(offset->data(), offset->size(), length);
  }
  if (size != nullptr && oldSize && *oldSize >= header.bytes.size()) {
    putInteger(size->data(), size->size(), *oldSize - header.bytes.size() + length);
  }

  Bytes bytes{0xAA, 0x55};
  std::size_t sumAt = 0;
  for (const auto& [number, value] : laidOut) {
    bytes.push_back(static_cast<unsigned char>(number));
    bytes.push_back(static_cast<unsigned char>(number >> 8));
    bytes.push_back(static_cast<unsigned char>(value.size()));
    if (number == pfh::ID_HEADER_CHECKSUM) {
      sumAt = bytes.size();
    }
    bytes.insert(bytes.end(), value.begin(), value.end());
  }
  bytes.insert(bytes.end(), {0, 0, 0});
  putInteger(bytes.data() + sumAt, 2, pfh::parseHeader(bytes).header().computedSum());
  return bytes;
}

FileCheckResult checkFile(pfh::ByteSource& source) {
  FileCheckResult result;
  HeaderSteps steps(source);
  result.found = steps.next();
  if (result.found.kind != pfh::StepKind::Header) {
    return result;
  }
  HeaderSteps::Rest body = steps.sumRest();
  if (body.error != 0) {
    result.found.kind = pfh::StepKind::ReadError;
    result.found.error = body.error;
    return result;
  }
  const OwnedHeader& header = result.found.header;
  pfh::HeaderView view = header.view();
  result.fileSize = header.bytes.size() + body.length;
  result.bodySum = body.sum;
  result.bodyOffsetMatches = pfh::bodyOffset(view) == header.bytes.size();
  result.fileSizeMatches = pfh::fileSize(view) == result.fileSize;
  result.bodyChecksumMatches = header.bodyChecksum == body.sum;
  return result;
}

CleaningResult cleanDirectory(std::span<const unsigned char> directory) {
  CleaningResult result;
  pfh::DirectoryCleaning cleaning(directory);
  result.verdict = cleaning.verdict();
  if (result.verdict.fault != pfh::DirectoryFault::None) {
    return result;
  }
  result.alreadyClean = cleaning.alreadyClean();
  pfh::CleaningPlan plan = cleaning.plan();
  for (const pfh::KeptHeader& kept : plan.kept) {
    result.kept.push_back({kept.offset, kept.length});
  }
  for (const pfh::DroppedHeader& dropped : plan.dropped) {
    DropReason reason = dropped.reason == pfh::DropReason::Unnumbered   ? DropReason::Unnumbered
                        : dropped.reason == pfh::DropReason::Superseded ? DropReason::Superseded
                                                                        : DropReason::TrailingByte;
    result.dropped.push_back({{dropped.offset, dropped.length}, reason});
  }
  // Its write never stops it.
  static_cast<void>(cleaning.writeCleaned([&](std::span<const unsigned char> run) {
    result.cleaned.insert(result.cleaned.end(), run.begin(), run.end());
    return true;
  }));
  return result;
}

} // namespace pfh_python
