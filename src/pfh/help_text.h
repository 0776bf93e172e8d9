#pragma once

#include <cstdio>

#include "request.h"

// The texts that explain pfh's command line: the help of pfh and of each subcommand (on
// standard output, asked for) and the short usage that follows a refused command line (on
// standard error).

const char* subcommandName(Subcommand subcommand);

void printProgramHelp(std::FILE* out);
void printSubcommandHelp(std::FILE* out, Subcommand subcommand);
void printVersion(std::FILE* out);

// Every subcommand's synopsis, then where to read more.
void printProgramUsage(std::FILE* err);
// The subcommand's synopsis, then where to read more.
void printSubcommandUsage(std::FILE* err, Subcommand subcommand);
