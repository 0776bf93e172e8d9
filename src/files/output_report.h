#pragma once

#include <cstdio>
#include <string>

#include "files/file_failure.h"

// The failures of an output that a mode writes beside its name (the copy, -a, pfh's create and
// extract), which the new file takes only when whole.

// "name: changed while it was being written", for an output whose name came to lead to another
// file before the new one took it, or to a file where none stood; returns
// STATUS_CHANGED_MEANWHILE.
int reportOutputChanged(std::FILE* err, const char* name);
// Reports a failed finish of the output name and returns its exit status: the output changed
// meanwhile, or the failure as reportFileFailure reports it, then the write-error warning
// (STATUS_WRITE_FAILED).
int reportOutputFailure(std::FILE* err, const char* name, const std::string& folder,
                        const FileFailure& failure);
