#include "operand.h"

#include <string_view>
#include <unistd.h>

InputFile openOperand(const char* name) {
  if (std::string_view(name) == "-") {
    // A copy, so that the input's close leaves standard input open for whatever reads it next.
    return InputFile(dup(STDIN_FILENO));
  }
  return openInput(name);
}
