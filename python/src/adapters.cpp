/*
 * Turns what libpfh finds or makes into values that own their bytes, so that a result outlives the
 * input or reader buffer it came from. A step goes through foundIn to ownHeader, and the copy is
 * parsed again whenever a view of it is needed. Building and editing go the other way: a refused
 * value or header leaves as std::invalid_argument.
 */
#include "adapters.h"

#include <stdexcept>
#include <string>

namespace pfh_python {

pfh::HeaderView OwnedHeader::view() const {
  return pfh::parseHeader(bytes).header();
}

const std::vector<OwnedHeader::ItemPlace>& OwnedHeader::places() const {
  // The walk is made once and kept, so the places hold only while bytes stays unchanged. They
  // count from the signature: the first item's value lies at 5, after two signature bytes, two of
  // number and one of length.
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

Found foundIn(const pfh::Step& step) {
  Found found;
  found.kind = step.kind();
  found.offset = step.offset();
  found.error = step.error();
  // A header broken off keeps its bytes but is not whole; a complete one is whole even when its
  // checksum fails.
  if (step.kind() == pfh::StepKind::Header || step.kind() == pfh::StepKind::CutShort ||
      step.kind() == pfh::StepKind::ReadError) {
    found.header = ownHeader(step.header(), step.kind() == pfh::StepKind::Header);
  }
  return found;
}

Found parseStart(std::span<const unsigned char> bytes) {
  return foundIn(pfh::parseHeader(bytes));
}

namespace {

void refuseUnless(const pfh::ValueCheck& check) {
  if (!check.ok()) {
    throw std::invalid_argument("item " + std::to_string(check.number) + ": " +
                                pfh::refusalName(check.refusal));
  }
}

Bytes bytesOf(pfh::BuiltHeader&& built) {
  if (!built.ok()) {
    throw std::invalid_argument(pfh::refusalName(built.refusal));
  }
  return std::move(built.bytes);
}

} // namespace

Bytes buildHeader(const ItemValues& items, std::span<const unsigned char> body) {
  pfh::HeaderBuilder builder;
  for (const auto& [number, value] : items) {
    if (value) {
      refuseUnless(builder.set(number, *value));
    } else {
      builder.omit(number);
    }
  }
  return bytesOf(builder.build(body));
}

Bytes editHeader(const OwnedHeader& header, const ItemValues& changes) {
  pfh::HeaderView view = header.view();
  pfh::HeaderEditor editor(view);
  for (const auto& [number, value] : changes) {
    if (value) {
      refuseUnless(editor.set(number, *value));
    } else {
      editor.remove(number);
    }
  }
  // The body length comes from the old header: a File-size of 1000 with 200 header bytes gives
  // 800. A missing or smaller size gives 0, as the unsigned subtraction would wrap.
  std::optional<std::uint32_t> fileSize = pfh::fileSize(view);
  std::uint64_t bodyLength =
      fileSize && *fileSize >= header.bytes.size() ? *fileSize - header.bytes.size() : 0;
  return bytesOf(editor.build(bodyLength));
}

CleaningResult cleanDirectory(std::span<const unsigned char> directory) {
  CleaningResult result;
  pfh::DirectoryCleaning cleaning(directory);
  result.verdict = cleaning.verdict();
  // On a fault only the verdict is filled in.
  if (result.verdict.fault != pfh::DirectoryFault::None) {
    return result;
  }
  result.alreadyClean = cleaning.alreadyClean();
  result.plan = cleaning.plan();
  // Its write never stops it.
  static_cast<void>(cleaning.writeCleaned([&](std::span<const unsigned char> run) {
    result.cleaned.insert(result.cleaned.end(), run.begin(), run.end());
    return true;
  }));
  return result;
}

} // namespace pfh_python
