/*
 * Opens and checks one named file for its callers, keeping failure to read it apart from failure
 * of its checks.
 */
#include "header_file.h"

#include <cerrno>

#include "file_problems.h"
#include "files/exit_status.h"
#include "operand.h"

std::optional<HeaderFile> readNamedHeaderFile(const char* name, bool json, Console console,
                                              int& status) {
  InputFile input = openOperand(name);
  if (!input) {
    // errno still belongs to the failed open, so it is passed on before another call can change
    // it.
    reportUnreadable(name, errno, json, console);
    status = STATUS_CANNOT_OPEN_INPUT;
    return std::nullopt;
  }
  pfh::Reader reader(input);
  HeaderFile file = pfh::checkFile(reader);
  if (file.error != 0) {
    reportUnreadable(name, file.error, json, console);
    status = STATUS_READ_FAILED;
    return std::nullopt;
  }
  // Means only that the file was read; statusOf() judges the checks.
  status = STATUS_OK;
  return file;
}

int statusOf(const HeaderFile& file) {
  return file.passes() ? STATUS_OK : STATUS_BAD_HEADER;
}
