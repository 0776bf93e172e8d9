#pragma once

#include <cstdio>

#include "files/byte_sink.h"
#include "files/headed_copy.h"
#include "files/input_file.h"

// Writes the header and then the body of input to an output that cannot go back over what it
// was given (a pipe, standard output): the body's length and sum are taken first, so that the
// header goes out complete ahead of the body. A regular input is read twice, from where it
// stands; any other (a pipe, a terminal) is first copied into an unnamed temporary file in
// $TMPDIR (else /tmp), which the system removes however the run ends, so the body may be as
// large as that folder's free space. Returns STATUS_OK, or after its message the status of
// copyUnderHeader, STATUS_CANNOT_OPEN_OUTPUT for a temporary file that cannot be made, or
// STATUS_CHANGED_MEANWHILE when the input read the second time is not what it was the first.
int copyUnderMeasuredHeader(const HeaderForBody& header, InputFile& input, ByteSink& output,
                            const CopyNames& names, std::FILE* err);
