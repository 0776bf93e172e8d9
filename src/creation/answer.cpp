#include "creation/answer.h"

namespace {

constexpr std::array<unsigned char, 3> WORD_ARC = {'a', 'r', 'c'};
constexpr std::array<unsigned char, 3> WORD_ZIP = {'z', 'i', 'p'};

} // namespace

void Answer::add(unsigned char byte) {
  if (ended_ || byte == 0) {
    ended_ = true;
    return;
  }
  if (textLength_ < text_.size()) {
    text_[textLength_++] = byte;
  }
  number_.add(byte);
  lastThree_ = {lastThree_[1], lastThree_[2], byte};
  mentionsArc_ = mentionsArc_ || lastThree_ == WORD_ARC;
  mentionsZip_ = mentionsZip_ || lastThree_ == WORD_ZIP;
}

bool AnswerSource::readByte(unsigned char& byte) {
  if (rest_.empty()) {
    pfh::Block block = input_.nextBlock();
    if (block.kind != pfh::BlockKind::Bytes) {
      error_ = block.error;
      return false;
    }
    rest_ = block.bytes;
  }
  byte = rest_.front();
  rest_ = rest_.subspan(1);
  return true;
}

Answer AnswerSource::next() {
  Answer answer;
  if (ended_) {
    return answer;
  }
  // A carriage return is held back until it is clear whether it belongs to the line end.
  bool heldCarriageReturn = false;
  for (;;) {
    unsigned char character = 0;
    if (!readByte(character)) {
      ended_ = true;
      // A last line without a line end still counts; a line cut by a read error does not.
      return failed() ? Answer() : answer;
    }
    if (character == '\n') {
      return answer;
    }
    if (heldCarriageReturn) {
      answer.add('\r');
    }
    heldCarriageReturn = character == '\r';
    if (!heldCarriageReturn) {
      answer.add(character);
    }
  }
}
