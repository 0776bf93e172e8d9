#pragma once

#include <cstdio>
#include <string>

// A stream that writes to descriptor with prefix in front of every line, so that each message of
// a subcommand, the files layer's included, says which program and subcommand it comes from. It
// does not close the descriptor. Null when the stream cannot be made.
std::FILE* openPrefixedStream(int descriptor, std::string prefix);
