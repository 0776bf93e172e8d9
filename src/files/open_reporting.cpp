#include "files/open_reporting.h"

#include "files/messages.h"

InputFile openInputReporting(const char* name, std::FILE* err, InputWait wait) {
  InputFile file = openInput(name, wait);
  if (!file) {
    reportError(err, name);
  }
  return file;
}
