/*
 * Drives the item-by-item walk through inHeader_: a signature sets it, and whatever ends the
 * header clears it, so the next step looks for a signature again.
 */
#include "header/header_walker.h"

HeaderStep HeaderWalker::startHeader() {
  reading_ = {};
  if (!readSignature(input_)) {
    // A failed read also looks like a missing signature, so it is ruled out first.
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
  // Gathered in a copy: takeBufferedHeader may show some items and still return false, and the
  // header is then walked again from its start.
  std::uint32_t wanted = wantedInteger;
  auto takeWanted = [&wanted, wantedItem](const BufferedItem& item) {
    if (item.number == wantedItem) {
      wanted = item.integer();
    }
  };
  if (takeBufferedHeader(takeWanted)) {
    wantedInteger = wanted;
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
