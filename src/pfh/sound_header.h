#pragma once

#include <cstdio>
#include <optional>

#include "pfh/header.h"
#include "pfh/reader.h"

// The header at the start of reader's input, when it is whole and passes its checksum: what a
// damaged header says cannot be trusted. Else none, after the message on err, which ends with
// what is not done for it (consequence: "so it is not edited"), status telling why:
// STATUS_READ_FAILED or STATUS_BAD_HEADER. The view lasts until the reader's next call.
std::optional<pfh::HeaderView> readSoundHeader(pfh::Reader& reader, const char* name,
                                               const char* consequence, std::FILE* err,
                                               int& status);
