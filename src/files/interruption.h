#pragma once

#include <csignal>

// Keeps the interrupting signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE) waiting while it
// lives, so that making a temporary file and noting it, or renaming it and syncing the folder, is
// one step for them. The mask the run had before comes back as it was.
class InterruptionsHeld {
public:
  InterruptionsHeld();
  ~InterruptionsHeld();
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

private:
  sigset_t previous_{};
};

// From now on an interrupting signal removes name in folder (a held descriptor) and then ends the
// run by the signal itself, as it would have without the handler. A signal ignored when the run
// began stays ignored. Call with the signals held.
void removeOnInterruption(int folder, const char* name);
// The temporary file is gone: a signal now only ends the run, as it would have without the
// handler.
void forgetOnInterruption();
// The temporary file has taken the target's name: a signal from now on no longer ends the run,
// which finishes and ends with its own status. Call with the signals held.
void keepOnInterruption();

// A write past a file-size limit then fails with EFBIG, reported like any failed write, instead
// of killing the run with its files half made.
void ignoreFileSizeSignal();
