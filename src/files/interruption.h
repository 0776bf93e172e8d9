#pragma once

// Keeps the interrupting signals (SIGINT, SIGTERM, SIGHUP) waiting while it lives, so that making
// a temporary file and noting it, or renaming it and forgetting it, is one step for them.
class InterruptionsHeld {
public:
  InterruptionsHeld();
  ~InterruptionsHeld();
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;
};

// From now on an interrupting signal removes name in folder (a held descriptor) and then ends the
// run by the signal itself, as it would have without the handler. A signal ignored when the run
// began stays ignored. Call with the signals held.
void removeOnInterruption(int folder, const char* name);
// The temporary file is gone or renamed: a signal now only ends the run.
void forgetOnInterruption();

// A write past a file-size limit then fails with EFBIG, reported like any failed write, instead
// of killing the run with its files half made.
void ignoreFileSizeSignal();
