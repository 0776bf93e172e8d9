#pragma once

// The listing modes' layer: one short line per header, for -t and -d.

#include <span>

// The listing modes, one line per header. listFiles lists the first header of each named file
// and returns the number of files that could not be listed; listDirectory lists every header of
// a directory file and returns the exit status.
int listFiles(std::span<char* const> names);
int listDirectory(const char* directoryName);
