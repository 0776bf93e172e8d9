#pragma once

#include <cstdio>

#include "files/file_failure.h"
#include "files/replace_in_place.h"

// "name: changed while it was being doing", for a file that changed while the mode worked on it.
void reportChangedMeanwhile(std::FILE* err, const char* name, const char* doing);
// Reports a failure of replacement, made on the file name by a mode that says what it does to the
// file in doing ("cleaned", "edited"), and returns the exit status for it.
int reportInPlaceFailure(std::FILE* err, const char* name, const InPlaceReplacement& replacement,
                         const FileFailure& failure, const char* doing);
