#pragma once

#include "files/console.h"
#include "request.h"

// One function per subcommand: each opens its files, prints on the console and returns the
// exit status.
int showCommand(const Request& request, Console console);
int listCommand(const Request& request, Console console);
int dirCommand(const Request& request, Console console);
int checkCommand(const Request& request, Console console);
int createCommand(const Request& request, Console console);
int editCommand(const Request& request, Console console);
int extractCommand(const Request& request, Console console);
int cleanCommand(const Request& request, Console console);
