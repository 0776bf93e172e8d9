#pragma once

#include <cstdint>

#include "pfh/header.h"

// Whether the regular file open on descriptor, fileLength bytes long, whose first header is first,
// is a directory file: first's File-size is not the file's length, and the bytes after first begin
// with a header that passes its checksum. A file whose File-size is merely wrong has a body there.
bool isDirectoryFile(int descriptor, const pfh::HeaderView& first, std::uint64_t fileLength);
