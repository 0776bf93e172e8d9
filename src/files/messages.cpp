#include "files/messages.h"

#include <cerrno>
#include <cstring>

void reportError(std::FILE* err, const char* name) {
  reportSystemError(err, name, errno);
}

void reportSystemError(std::FILE* err, const char* name, int error) {
  std::fprintf(err, "%s: %s\n", name, std::strerror(error));
}

void reportNotRegular(std::FILE* err, const char* name) {
  std::fprintf(err, "%s: not a regular file\n", name);
}

void reportNoHeader(std::FILE* err, const char* name) {
  std::fprintf(err, "%s: no Pacsat File Header\n", name);
}

void reportOutOfMemory(std::FILE* err) {
  std::fputs("Out of memory!\n", err);
}

void reportRunOutOfMemory(std::FILE* err) {
  std::fputs("vek: out of memory\n", err);
}

void warnHeaderChecksum(std::FILE* err, const char* name, std::uint16_t headerSum) {
  std::fprintf(err, "Warning: %s: header checksum error (%04x)\n", name, headerSum);
}

void warnWriteError(std::FILE* err, const char* name) {
  std::fprintf(err, "Warning: write error in %s (disk full?)\n", name);
}
