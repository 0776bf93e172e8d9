/*
 * Reports a file's failure as text and, for JSON output, also as an object.
 */
#include "file_problems.h"

#include <cstring>

#include "files/messages.h"
#include "json_output.h"

void reportUnreadable(const char* name, int error, bool json, Console console) {
  reportSystemError(console.err, name, error);
  if (json) {
    // Uses the number passed in, since the call above may change errno.
    printJsonError(console.out, name, std::strerror(error));
  }
}

void reportNoHeaderIn(const char* name, bool json, Console console) {
  reportNoHeader(console.err, name);
  if (json) {
    printJsonError(console.out, name, "no Pacsat File Header");
  }
}
