/*
 * Passes the arguments after the program name to runCommandLine, inside runProgram.
 */
#include <span>

#include "files/program_run.h"
#include "main/command_line.h"

int main(int argc, char** argv) {
  return runProgram("vek", [argc, argv] {
    return runCommandLine(std::span<char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
  });
}
