#pragma once

#include <cstdio>
#include <memory>

struct FileCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
// An input stream that closes itself; outputs are closed by hand, since their close can fail.
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for reading bytes. A directory is refused with EISDIR, since reading one would only
// fail later; anything else that is neither a regular file nor a character device (a FIFO, a
// socket) with EOPNOTSUPP, since reading it could wait for ever.
InputFile openInput(const char* name);

// True when name exists and is the very file that stream reads (same device and inode).
bool isSameFile(std::FILE* stream, const char* name);
