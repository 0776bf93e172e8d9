#pragma once

// The cleaning mode's layer: a directory file collected, sorted and written back.

// The cleaning mode: rewrites a directory file sorted by file number, one header per number,
// or leaves it as it was. Returns the exit status.
int cleanDirectory(const char* directoryName);
