#include "creation/answer_input.h"

#include <sys/types.h>
#include <unistd.h>

AnswerInput::AnswerInput() : source_(STDIN_FILENO), reader_(source_) {}

AnswerInput::~AnswerInput() {
  // A pipe or a terminal cannot go back; what it gave beyond the last line is gone, as with the C
  // library's stream.
  if (std::size_t unused = reader_.buffered().size(); unused != 0) {
    lseek(STDIN_FILENO, -static_cast<off_t>(unused), SEEK_CUR);
  }
}
