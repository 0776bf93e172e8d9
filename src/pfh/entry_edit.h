#pragma once

#include <vector>

#include "files/console.h"
#include "request.h"
#include "settings.h"

// Edits one header of the directory file name, the one request.entry or request.fileNumber
// chooses: its items changed, its Header-checksum computed again, and its File-size, Body-offset
// and Body-checksum kept as stored, since they describe the file on the server, not the header
// in the directory. Every other byte of the file is kept as it was. Returns the exit status.
int editEntry(const char* name, const Request& request, const std::vector<ItemChange>& changes,
              Console console);
