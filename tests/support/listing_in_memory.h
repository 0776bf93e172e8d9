#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/in_memory_run.h"

// The file listing (-t) of one file: the heading and its first header; the status counts the
// failure. Run on memory streams through the same code as the vek binary, with the file named
// MEMORY_INPUT_NAME.
// With failAfter, reads fail with EIO once that many bytes have been read.
InMemoryRun listFileInMemory(std::span<const unsigned char> file,
                             std::optional<std::size_t> failAfter = {});

// The directory listing (-d) of a directory file, likewise. With blockSize, the file is read
// at most that many bytes at a time: in blocks of one byte no header lies whole in the reader's
// buffer, and every header is walked item by item.
InMemoryRun listDirectoryInMemory(std::span<const unsigned char> directory,
                                  std::optional<std::size_t> failAfter = {},
                                  std::size_t blockSize = SIZE_MAX);

// The same listing walked in parts on threads threads at once, as vek lists a large file.
InMemoryRun listDirectoryInPartsInMemory(std::span<const unsigned char> directory,
                                         std::optional<std::size_t> failAfter,
                                         std::size_t blockSize, unsigned threads);

// The lines both listings may write to standard error, as patterns for unexpectedLine.
const std::vector<std::string>& listingMessages();

// What keeps out from being a listing: the heading, listing lines and, where allowed, one
// Hightime line at the end. None when it is one. A title may hold line ends, so the lines are
// found by trying every line end a title could stop at.
std::optional<std::string> listingShapeProblem(const std::string& out, bool hightimeAllowed);
