#pragma once

#include "files/console.h"
#include "request.h"

// Carries out a request read from the command line and returns the exit status.
int runRequest(const Request& request, Console console);
