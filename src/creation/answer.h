#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "creation/decimal_reader.h"
#include "pfh/reader.h"

inline constexpr std::size_t MAX_VALUE_LENGTH = 255; // the most an item's length byte can say

// What the values are formed from, gathered while the answer line is read, so that a line of any
// length takes no more room than this. As with a C string, the answer ends at a zero byte.
class Answer {
public:
  void add(unsigned char byte);

  std::span<const unsigned char> text() const { return {text_.data(), textLength_}; }
  std::uint32_t number() const { return number_.value(); }
  bool mentionsArc() const { return mentionsArc_; }
  bool mentionsZip() const { return mentionsZip_; }

private:
  std::array<unsigned char, MAX_VALUE_LENGTH> text_{}; // the first bytes of the answer
  std::size_t textLength_ = 0;
  DecimalReader number_;
  std::array<unsigned char, 3> lastThree_{}; // the latest bytes, to spot "arc" and "zip"
  bool mentionsArc_ = false;
  bool mentionsZip_ = false;
  bool ended_ = false; // a zero byte was seen
};

// Hands out one answer per line of an input. Once the input ends or fails, every further answer
// is empty and nothing more is read.
class AnswerSource {
public:
  explicit AnswerSource(pfh::Reader& input) : input_(input) {}

  Answer next();
  // True once a read of the answers failed; error() tells why.
  bool failed() const { return error_ != 0; }
  // The errno of the read that failed; 0 while none has.
  int error() const { return error_; }
  // How many of the bytes read from the input no answer has used yet.
  std::size_t unused() const { return rest_.size(); }

private:
  // The next byte of the input; false at its end or when a read failed.
  bool readByte(unsigned char& byte);

  pfh::Reader& input_;
  std::span<const unsigned char> rest_; // of the block read last
  bool ended_ = false;
  int error_ = 0;
};
