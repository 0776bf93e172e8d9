#include "header/header_walker.h"

#include "header/body_checksum.h"
#include "header/item_catalogue.h"

HeaderStep HeaderWalker::startHeader() {
  reading_ = {};
  if (!readSignature(input_)) {
    if (input_.failed()) {
      return HeaderStep::ReadError;
    }
    return input_.metEndOfFile() ? HeaderStep::EndOfFile : HeaderStep::NoSignature;
  }
  inHeader_ = true;
  return next();
}

HeaderStep HeaderWalker::endHeader(ItemResult result) {
  inHeader_ = false;
  if (result == ItemResult::Terminator) {
    return HeaderStep::Whole;
  }
  return input_.failed() ? HeaderStep::ReadError : HeaderStep::CutShort;
}

HeaderStep HeaderWalker::wholeHeader(std::uint16_t wantedItem, std::uint32_t& wantedInteger) {
  if (!inHeader_ && stepOverBufferedHeader(wantedItem, wantedInteger)) {
    return HeaderStep::Whole;
  }
  HeaderStep step = next();
  for (; step == HeaderStep::Item; step = next()) {
    if (item_.number == wantedItem) {
      wantedInteger = item_.integer;
    }
  }
  return step;
}

// The same rules as the item-by-item walk: every byte is summed but the values of Header-checksum
// items, the last of which holds the expected sum, and the last Body-checksum item counts. Reads
// nothing, and returns false, unless the signature and every item up to the terminator are
// buffered.
bool HeaderWalker::stepOverBufferedHeader(std::uint16_t wantedItem, std::uint32_t& wantedInteger) {
  std::span<const unsigned char> bytes = input_.buffered();
  if (bytes.size() < 2 || bytes[0] != 0xAA || bytes[1] != 0x55) {
    return false;
  }
  HeaderReading reading;
  std::uint16_t unsummed = 0; // the Header-checksum values
  std::uint32_t wanted = wantedInteger;
  std::size_t at = 2;
  for (;;) {
    if (bytes.size() - at < 3) {
      return false;
    }
    auto number = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    std::size_t length = bytes[at + 2];
    at += ITEM_OPENING_LENGTH;
    if (number == 0 && length == 0) {
      break;
    }
    if (bytes.size() - at < length) {
      return false;
    }
    // Only the few items it needs have their integer taken.
    std::span<const unsigned char> value = bytes.subspan(at, length);
    auto integer = [value] { return value.size() <= 4 ? itemInteger(value) : 0; };
    if (number == ID_HEADER_CHECKSUM) {
      reading.expectedHeaderSum = static_cast<std::uint16_t>(integer());
      reading.sawHeaderChecksum = true;
      unsummed = sumBytes(value, unsummed);
    } else if (number == ID_BODY_CHECKSUM) {
      reading.expectedBodySum = {static_cast<std::uint16_t>(integer()), true};
    }
    if (number == wantedItem) {
      wanted = integer();
    }
    at += length;
  }
  reading.headerSum = static_cast<std::uint16_t>(sumBytes(bytes.first(at), 0) - unsummed);
  reading_ = reading;
  wantedInteger = wanted;
  input_.skip(at);
  return true;
}
