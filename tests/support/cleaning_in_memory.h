#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/in_memory_run.h"

// The cleaning (-c) of a directory file named MEMORY_INPUT_NAME, run on memory streams through
// the same code as the vek binary up to the replacing of the file: written holds the new
// contents when the file would be rewritten.
// With failAfter, reads fail with EIO once that many bytes have been read.
InMemoryRun cleanInMemory(std::span<const unsigned char> directory,
                          std::optional<std::size_t> failAfter = {});

// The lines the cleaning may write to standard error, as patterns for unexpectedLine.
const std::vector<std::string>& cleaningMessages();

// What is wrong with run as the cleaning of directory; none when nothing is. A refusal must
// meet a file with a damaged header, cut short or with a stray byte between headers, and a
// rewrite must keep of every number but 0 the last header, whole, in unsigned order; the result
// must clean to itself.
std::optional<std::string> cleaningProblem(std::span<const unsigned char> directory,
                                           const InMemoryRun& run);
