#include "operand.h"

#include "files/exit_status.h"
#include "files/messages.h"

#include <array>
#include <cerrno>
#include <string_view>
#include <unistd.h>

InputFile openOperand(const char* name) {
  if (std::string_view(name) == "-") {
    // A copy, so that the input's close leaves standard input open for whatever reads it next.
    return InputFile(dup(STDIN_FILENO));
  }
  return openInput(name);
}

std::optional<std::string> readOperandText(const char* name, std::size_t most, std::FILE* err,
                                           int& status) {
  InputFile input = openOperand(name);
  if (!input) {
    reportError(err, name);
    status = STATUS_CANNOT_OPEN_INPUT;
    return std::nullopt;
  }
  std::string text;
  std::array<unsigned char, 65536> block{};
  for (;;) {
    ssize_t count = input.readBlock(block.data(), block.size());
    if (count < 0) {
      reportError(err, name);
      status = STATUS_READ_FAILED;
      return std::nullopt;
    }
    if (count == 0) {
      return text;
    }
    if (text.size() + static_cast<std::size_t>(count) > most) {
      std::fprintf(err, "%s: longer than %zu bytes\n", shownName(err, name).c_str(), most);
      status = STATUS_TOO_LARGE;
      return std::nullopt;
    }
    text.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(count));
  }
}
