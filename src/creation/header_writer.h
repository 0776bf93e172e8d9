#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "creation/answer.h"

// A new header, and where the values known only after the body lie in it (offsets of their first
// value bytes).
struct HeaderLayout {
  std::vector<unsigned char> bytes; // signature through terminator
  std::uint32_t sizePos = 0;
  std::uint32_t bodySumPos = 0;
  std::uint32_t headerSumPos = 0;
  std::uint32_t offsetPos = 0;
  std::uint32_t bodyOffset = 0; // the header length
};

// Makes a new header: the signature, one item for each catalogue row that calls for one, in row
// order, and the terminator. The rows that need a person are asked for on prompts (none written
// when it is null), one answer each. File-size, Body-checksum, Header-checksum and Body-offset are
// left as zero bytes to be filled in later. Stops at the prompt whose answer could not be read
// (answers.failed()), leaving the header unfinished.
HeaderLayout makeHeader(AnswerSource& answers, const char* inputName, std::uint32_t createTime,
                        std::FILE* prompts);
