#pragma once

// The cleaning mode's layer: a directory file collected, sorted and written back.

#include <cstddef>
#include <cstdio>
#include <sys/stat.h>

#include "files/replace_in_place.h"
#include "pfh/cleaning.h"

// The cleaning mode: rewrites a directory file sorted by file number, one header per number,
// or leaves it as it was. Returns the exit status.
int cleanDirectory(const char* directoryName);

// The size to reserve for the collection of the file read.
std::size_t reservationFor(const struct stat& file);
// Leaves a file already clean as it stands (no write, no rename, its time and identity kept),
// else rewrites it with what cleaning keeps. Returns the exit status, after its message on err.
// With inParts the cleaned file is written in parts that it runs.
int finishCleaning(const char* name, pfh::DirectoryCleaning& cleaning,
                   InPlaceReplacement& replacement, std::FILE* err,
                   const pfh::PartsRunner* inParts = nullptr);
// Writes what cleaning keeps over the file that was read, refusing when the name has come to
// lead elsewhere, or the file has grown or been written, since it was read: the headers added in
// the meantime would be lost. Returns the exit status, after its message on err.
int rewriteDirectory(const char* name, pfh::DirectoryCleaning& cleaning,
                     InPlaceReplacement& replacement, std::FILE* err,
                     const pfh::PartsRunner* inParts = nullptr);
