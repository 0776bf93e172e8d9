/*
 * Wraps a program's work with the setup of its output, a status for exhausted memory and a last
 * check that standard output was delivered.
 */
#include "files/program_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

#include "files/exit_status.h"
#include "files/interruption.h"

int runProgram(const char* program, const std::function<int()>& work) {
  ignoreFileSizeSignal();
  // Static, since stdout goes on using the buffer after this function returns, until the stream is
  // flushed at exit.
  static char outputBuffer[64 * 1024];
  if (isatty(STDOUT_FILENO) == 0) {
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  }
  int status = STATUS_OK;
  try {
    status = work();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", program);
    status = STATUS_OUT_OF_MEMORY;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "%s: standard output: %s\n", program, std::strerror(errno));
    if (status == STATUS_OK) {
      status = STATUS_WRITE_FAILED;
    }
  }
  return status;
}
