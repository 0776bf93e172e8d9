#include "files/interruption.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int INTERRUPTIONS[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler removes; set only while the signals are held, read only by the handler.
volatile sig_atomic_t pendingRemoval = 0;
int removalFolder = -1;
char removalName[256];

extern "C" void removeAndDie(int signal) {
  if (pendingRemoval != 0) {
    unlinkat(removalFolder, removalName, 0);
  }
  // The signal is blocked inside its handler; once the handler returns, the default action ends
  // the run, so a calling shell sees a death by this signal.
  std::signal(signal, SIG_DFL);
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
  for (int signal : INTERRUPTIONS) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    // nohup and a background shell ignore some of them on purpose.
    if (previous.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = removeAndDie;
    action.sa_mask = interruptions();
    sigaction(signal, &action, nullptr);
  }
}

} // namespace

InterruptionsHeld::InterruptionsHeld() {
  sigset_t set = interruptions();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

InterruptionsHeld::~InterruptionsHeld() {
  sigset_t set = interruptions();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void removeOnInterruption(int folder, const char* name) {
  installHandlers();
  removalFolder = folder;
  std::strncpy(removalName, name, sizeof removalName - 1);
  removalName[sizeof removalName - 1] = '\0';
  pendingRemoval = 1;
}

void forgetOnInterruption() {
  pendingRemoval = 0;
}

void ignoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}
