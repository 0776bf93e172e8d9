#pragma once

#include <cstdio>
#include <functional>
#include <memory>

#include "files/byte_sink.h"
#include "files/console.h"
#include "pfh/reader.h"

struct ReportSwitches {
  bool suppress = false;   // -s
  bool headerOnly = false; // -h
  bool strip = false;      // -7
};

// Opens the output of a copy, or reports why it cannot on err and returns null. The report calls
// it only after the header lines, so an input without a header never creates the output. The
// copy is kept only when the output is closed: one destroyed unclosed (after a failed read or
// write) should leave the name as it was.
using OutputOpener = std::function<std::unique_ptr<ByteSink>(const char* outputName)>;

// The whole report on an input that is already open: the signature, the header lines, then the
// body shown on the console (outputName null) or copied to the output, which it closes. A read
// error is reported where it happens. Returns the exit status. descriptor: the one input reads
// from, whose body a copy may then read ahead when it is a regular file; -1 otherwise.
int reportStream(pfh::Reader& input, const char* inputName, const char* outputName,
                 ReportSwitches switches, const OutputOpener& openOutput, Console console,
                 int descriptor = -1);
