/*
 * Reads the command line and carries out the request found there, with messages on standard error
 * passing through a stream that prefixes their lines. A command line that yields no request ends
 * the run at once with the status its reader chose.
 */
#include <cstdio>
#include <span>
#include <string>
#include <unistd.h>

#include "command_line.h"
#include "files/exit_status.h"
#include "files/memory_reserve.h"
#include "files/program_run.h"
#include "help_text.h"
#include "prefixed_stream.h"
#include "run_request.h"

int main(int argc, char** argv) {
  return runProgram("pfh", [argc, argv] {
    CommandLine line =
        readCommandLine(std::span<char*>(argv, static_cast<std::size_t>(argc)), stdout, stderr);
    if (!line.request) {
      return line.status;
    }
    // Running out of memory can then always be told.
    if (!keepMemoryReserve()) {
      std::fputs("pfh: out of memory\n", stderr);
      return STATUS_OUT_OF_MEMORY;
    }
    Console console;
    console.terminal = isatty(STDOUT_FILENO) != 0;
    std::FILE* messages = openPrefixedStream(
        STDERR_FILENO, std::string("pfh ") + subcommandName(line.request->subcommand) + ": ");
    if (messages == nullptr) {
      std::fputs("pfh: out of memory\n", stderr);
      return STATUS_OUT_OF_MEMORY;
    }
    console.err = messages;
    int status = runRequest(*line.request, console);
    // Closed only once the request is done, since console.err points at this stream until then.
    std::fclose(messages);
    return status;
  });
}
