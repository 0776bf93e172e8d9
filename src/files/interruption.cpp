#include "files/interruption.h"

#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int INTERRUPTIONS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// What a signal does while a file is being replaced; read only by the handler.
enum : sig_atomic_t {
  NOTHING_MADE,      // only end the run
  TEMPORARY_MADE,    // remove the temporary file, then end the run
  TEMPORARY_RENAMED, // the target is replaced: the run goes on to its own end
};
volatile sig_atomic_t replacementState = NOTHING_MADE;
int removalFolder = -1;
char removalName[256];

// The actions the run began with, put back before a signal is raised again.
struct sigaction inheritedActions[std::size(INTERRUPTIONS)];

extern "C" void removeAndDie(int signal) {
  if (replacementState == TEMPORARY_RENAMED) {
    return;
  }
  if (replacementState == TEMPORARY_MADE) {
    unlinkat(removalFolder, removalName, 0);
  }
  for (std::size_t index = 0; index < std::size(INTERRUPTIONS); ++index) {
    if (INTERRUPTIONS[index] == signal) {
      sigaction(signal, &inheritedActions[index], nullptr);
    }
  }
  // The signal is blocked inside its handler; once the handler returns, the inherited action
  // ends the run, so a calling shell sees a death by this signal.
  raise(signal);
}

sigset_t interruptions() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : INTERRUPTIONS) {
    sigaddset(&set, signal);
  }
  return set;
}

void installHandlers() {
  static bool installed = false;
  if (installed) {
    return;
  }
  installed = true;
  for (std::size_t index = 0; index < std::size(INTERRUPTIONS); ++index) {
    sigaction(INTERRUPTIONS[index], nullptr, &inheritedActions[index]);
    // nohup and a background shell ignore some of them on purpose.
    if (inheritedActions[index].sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = removeAndDie;
    action.sa_mask = interruptions();
    sigaction(INTERRUPTIONS[index], &action, nullptr);
  }
}

} // namespace

InterruptionsHeld::InterruptionsHeld() {
  sigset_t set = interruptions();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

InterruptionsHeld::~InterruptionsHeld() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void removeOnInterruption(int folder, const char* name) {
  installHandlers();
  removalFolder = folder;
  std::strncpy(removalName, name, sizeof removalName - 1);
  removalName[sizeof removalName - 1] = '\0';
  replacementState = TEMPORARY_MADE;
}

void forgetOnInterruption() {
  replacementState = NOTHING_MADE;
}

void keepOnInterruption() {
  replacementState = TEMPORARY_RENAMED;
}

void ignoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}
