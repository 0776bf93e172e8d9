#pragma once

#include <cstdint>
#include <cstdio>

#include "creation/answer.h"
#include "files/byte_sink.h"
#include "files/console.h"
#include "pfh/reader.h"

// The inputs, output and names of one creation. output must be empty, and able to write over its
// first bytes again, since the header is completed after the body.
struct CreationFiles {
  AnswerSource& answers;  // one line per prompt
  pfh::Reader& input;     // becomes the body
  ByteSink& output;       // receives header and body
  const char* inputName;  // for messages and the User-Filename item
  const char* outputName; // for messages
};

// Writes a new header, asking for the values that need a person, then a copy of the input, and
// fills in File-size, Body-checksum, Body-offset and Header-checksum. Returns STATUS_OK,
// STATUS_WRITE_FAILED after "outputName: reason" and the write warning, STATUS_TOO_LARGE after
// its message, when the file would outgrow a 32-bit File-size, or STATUS_READ_FAILED after the
// error report of the answers ("standard input") or of the input. The output is not closed.
int createPacsatFile(const CreationFiles& files, std::uint32_t createTime, Console console);
