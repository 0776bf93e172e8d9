#include "creation/input_refusal.h"

#include <optional>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

#include "creation/answer.h"
#include "creation/header_writer.h"
#include "files/exit_status.h"
#include "files/headed_copy.h"
#include "files/messages.h"

namespace {

// /dev/stdin, /proc/self/fd/0 or a file also given with <: its lines would be taken as the
// answers, and what is left of it as the body.
bool readsStandardInput(const InputFile& input) {
  struct stat inputStatus {};
  struct stat standardInput {};
  return fstat(input.descriptor(), &inputStatus) == 0 && fstat(STDIN_FILENO, &standardInput) == 0 &&
         inputStatus.st_dev == standardInput.st_dev && inputStatus.st_ino == standardInput.st_ino;
}

// Every answer empty gives the shortest header the answers can make.
pfh::HeaderBuilder shortestHeader(const char* inputName) {
  pfh::Reader noLines(std::span<unsigned char>{});
  AnswerSource noAnswers(noLines);
  return makeHeader(noAnswers, inputName, 0, nullptr);
}

} // namespace

int refuseUnsuitableInput(const InputFile& input, const char* inputName, const char* outputName,
                          Console console) {
  if (readsStandardInput(input)) {
    std::fprintf(console.err, "%s: the input is standard input, which gives the answers\n",
                 shownName(console.err, inputName).c_str());
    return STATUS_CANNOT_OPEN_INPUT;
  }
  pfh::HeaderBuilder shortest = shortestHeader(inputName);
  return refuseUnwritableHeader(headerForBody(shortest), input.knownSize(),
                                {inputName, outputName, true}, console.err);
}
