/*
 * Formats the program's errors and warnings on the stream that the caller passes. A name goes
 * through shownName first, which alters it only when that stream is a terminal, so a redirected
 * log keeps the name's own bytes. reportFileFailure picks the message by the step that failed, and
 * takes the reason from the error number stored in the failure, not from errno, which later calls
 * may have changed.
 */
#include "files/messages.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "text/visible_text.h"

std::string shownName(std::FILE* stream, const char* name) {
  return isatty(fileno(stream)) != 0 ? visibleText(name) : std::string(name);
}

void reportError(std::FILE* err, const char* name) {
  // errno is copied into the argument before shownName runs, since its isatty sets errno to ENOTTY
  // when err is a file or a pipe.
  reportSystemError(err, name, errno);
}

void reportSystemError(std::FILE* err, const char* name, int error) {
  std::fprintf(err, "%s: %s\n", shownName(err, name).c_str(), std::strerror(error));
}

void reportNotRegular(std::FILE* err, const char* name) {
  std::fprintf(err, "%s: not a regular file\n", shownName(err, name).c_str());
}

void reportNoHeader(std::FILE* err, const char* name) {
  std::fprintf(err, "%s: no Pacsat File Header\n", shownName(err, name).c_str());
}

void reportOutOfMemory(std::FILE* err) {
  std::fputs("Out of memory!\n", err);
}

void reportRunOutOfMemory(std::FILE* err) {
  std::fputs("vek: out of memory\n", err);
}

void warnHeaderChecksum(std::FILE* err, const char* name, std::uint16_t headerSum) {
  // The sum is padded to four hex digits: 0x2a shows as 002a.
  std::fprintf(err, "Warning: %s: header checksum error (%04x)\n", shownName(err, name).c_str(),
               headerSum);
}

void warnBodyChecksum(std::FILE* err, const char* name, std::uint16_t bodySum) {
  std::fprintf(err, "Warning: %s: body checksum error (%04x)\n", shownName(err, name).c_str(),
               bodySum);
}

void warnWriteError(std::FILE* err, const char* name) {
  std::fprintf(err, "Warning: write error in %s (disk full?)\n", shownName(err, name).c_str());
}

void reportFileFailure(std::FILE* err, const char* name, const std::string& folder,
                       const FileFailure& failure) {
  switch (failure.step) {
  case FileFailure::Step::SameFile:
    std::fprintf(err, "%s: input and output are the same file\n", shownName(err, name).c_str());
    break;
  case FileFailure::Step::MakeTemporary:
    std::fprintf(err, "%s: cannot create a temporary file in %s: %s\n",
                 shownName(err, name).c_str(), shownName(err, folder.c_str()).c_str(),
                 std::strerror(failure.error));
    break;
  case FileFailure::Step::SyncFolder:
    reportSystemError(err, folder.c_str(), failure.error);
    break;
  case FileFailure::Step::NotRegular:
    reportNotRegular(err, name);
    break;
  case FileFailure::Step::KeepOwner:
    std::fprintf(err, "%s: cannot keep the file's owner and group\n", shownName(err, name).c_str());
    break;
  case FileFailure::Step::KeepAttributes:
    std::fprintf(err, "%s: cannot keep the file's extended attributes\n",
                 shownName(err, name).c_str());
    break;
  // A rename gives the new file to this name alone; the other names would keep the old bytes.
  case FileFailure::Step::HardLinks:
    std::fprintf(err, "%s: has other hard links, which replacing it would split\n",
                 shownName(err, name).c_str());
    break;
  case FileFailure::Step::OpenInput:
  case FileFailure::Step::KeepPermissions:
  case FileFailure::Step::Open:
  case FileFailure::Step::Write:
    reportSystemError(err, name, failure.error);
    break;
  // Nothing is printed here, so a caller must deal with this step itself, as reportOutputFailure
  // does before it calls.
  case FileFailure::Step::Refused: // the check that refused has a message of its own
    break;
  }
}
