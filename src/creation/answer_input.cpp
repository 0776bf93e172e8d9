#include "creation/answer_input.h"

#include <sys/types.h>
#include <unistd.h>

AnswerInput::AnswerInput() : reader_(STDIN_FILENO), answers_(reader_) {}

AnswerInput::~AnswerInput() {
  // A pipe or a terminal cannot go back; what it gave beyond the last line is gone, as with the C
  // library's stream.
  if (std::size_t unused = answers_.unused(); unused != 0) {
    lseek(STDIN_FILENO, -static_cast<off_t>(unused), SEEK_CUR);
  }
}
