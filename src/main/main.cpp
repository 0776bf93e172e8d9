#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <unistd.h>

#include "files/exit_status.h"
#include "files/interruption.h"
#include "files/messages.h"
#include "main/command_line.h"

int main(int argc, char** argv) {
  ignoreFileSizeSignal();
  // Reports and listings to a file or pipe go out in large blocks; a console keeps its lines.
  static char outputBuffer[64 * 1024];
  if (isatty(STDOUT_FILENO) == 0) {
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  }
  int status = STATUS_OK;
  try {
    status = runCommandLine(std::span<char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
  } catch (const std::bad_alloc&) {
    // Caught here, the files of the run have been put back or removed on the way out.
    reportRunOutOfMemory(stderr);
    status = STATUS_OUT_OF_MEMORY;
  }
  // Output that never arrived must not pass for success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "vek: standard output: %s\n", std::strerror(errno));
    if (status == STATUS_OK) {
      status = STATUS_WRITE_FAILED;
    }
  }
  return status;
}
