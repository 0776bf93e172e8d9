/*
 * Opens, reads and loops over the files named on the command line. The loop hands each name to the
 * caller's function, while the other two functions turn a single name into an open input or into
 * its whole text.
 */
#include "operand.h"

#include "files/exit_status.h"
#include "files/messages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <unistd.h>

int eachOperand(const std::vector<std::string>& names, bool headed, std::FILE* out,
                const std::function<int(const char*)>& doFile) {
  int status = STATUS_OK;
  for (std::size_t index = 0; index < names.size(); ++index) {
    const char* name = names[index].c_str();
    if (headed && names.size() > 1) {
      std::fprintf(out, "%s==> %s <==\n", index == 0 ? "" : "\n", shownName(out, name).c_str());
    }
    // A failure does not stop the loop: statuses 0, 2 and 1 lead to three files tried and 2
    // returned.
    status = std::max(status, doFile(name));
  }
  return status;
}

InputFile openOperand(const char* name, InputCheck check) {
  if (std::string_view(name) == "-") {
    // A copy, so that the input's close leaves standard input open for whatever reads it next.
    return InputFile(dup(STDIN_FILENO));
  }
  return openInput(name, InputWait::AsAReader, check);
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
    // Checked before appending, so text never grows past most. With most at 10, 8 bytes held and 3
    // more read make 11 and are refused, while exactly 10 pass.
    if (text.size() + static_cast<std::size_t>(count) > most) {
      std::fprintf(err, "%s: longer than %zu bytes\n", shownName(err, name).c_str(), most);
      status = STATUS_TOO_LARGE;
      return std::nullopt;
    }
    text.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(count));
  }
}
