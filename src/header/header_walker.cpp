#include "header/header_walker.h"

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
