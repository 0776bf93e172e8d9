#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <unistd.h>

#include "command_line.h"
#include "files/exit_status.h"
#include "files/interruption.h"
#include "run_request.h"

int main(int argc, char** argv) {
  ignoreFileSizeSignal();
  // Output to a file or pipe goes out in large blocks; a terminal keeps its lines.
  static char outputBuffer[64 * 1024];
  Console console;
  console.terminal = isatty(STDOUT_FILENO) != 0;
  if (!console.terminal) {
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  }
  CommandLine line =
      readCommandLine(std::span<char*>(argv, static_cast<std::size_t>(argc)), stdout, stderr);
  int status = line.status;
  try {
    if (line.request) {
      status = runRequest(*line.request, console);
    }
  } catch (const std::bad_alloc&) {
    // Caught here, the files of the run have been put back or removed on the way out.
    std::fputs("pfh: out of memory\n", stderr);
    status = STATUS_OUT_OF_MEMORY;
  }
  // Output that never arrived must not pass for success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "pfh: standard output: %s\n", std::strerror(errno));
    if (status == STATUS_OK) {
      status = STATUS_WRITE_FAILED;
    }
  }
  return status;
}
