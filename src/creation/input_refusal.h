#pragma once

#include "files/console.h"
#include "files/input_file.h"

// Refuses, before the first prompt, an input that cannot become a body: the very file that standard
// input reads, which also gives the answers (STATUS_CANNOT_OPEN_INPUT), or a regular file too large
// for a header of even the shortest answers (STATUS_TOO_LARGE). Returns STATUS_OK, or the status
// after its message on err.
int refuseUnsuitableInput(const InputFile& input, const char* inputName, const char* outputName,
                          Console console);
