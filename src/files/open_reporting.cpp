/*
 * Wraps openInput so that a failed open is reported while errno still holds the reason.
 */
#include "files/open_reporting.h"

#include "files/messages.h"

InputFile openInputReporting(const char* name, std::FILE* err, InputWait wait, InputCheck check) {
  InputFile file = openInput(name, wait, check);
  if (!file) {
    reportError(err, name);
  }
  return file;
}
