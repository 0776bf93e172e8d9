#pragma once

#include <cstdio>
#include <functional>

// Writes a file's new contents to out; false when a write came short, errno telling why.
using ContentWriter = std::function<bool(std::FILE* out)>;

// Gives the regular file name (through symbolic links: the file they lead to) the contents that
// writeContents writes, so that at every moment it holds all its old bytes or all its new ones.
// The new contents go to a temporary file in the same folder, which takes the file's owner where
// that may be set, its permission bits and, once flushed and synced, its name. Returns
// STATUS_OK; STATUS_CANNOT_OPEN_OUTPUT when the temporary file cannot be made; STATUS_WRITE_FAILED
// when it cannot be written or put in place. On failure the error report for name goes to err and
// no temporary file is left.
int replaceFile(const char* name, const ContentWriter& writeContents, std::FILE* err);
