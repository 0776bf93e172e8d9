#pragma once

#include "creation/answer.h"
#include "pfh/reader.h"

// Standard input as the source of the answers, read in blocks as the C library's stream reads
// it. As that stream's close does, the end of the run moves a seekable input back to just after
// the last line used, so that the next program reading the same input gets the lines after it.
class AnswerInput {
public:
  AnswerInput();
  ~AnswerInput();
  AnswerInput(const AnswerInput&) = delete;
  AnswerInput& operator=(const AnswerInput&) = delete;

  AnswerSource& answers() { return answers_; }

private:
  pfh::Reader reader_;
  AnswerSource answers_;
};
