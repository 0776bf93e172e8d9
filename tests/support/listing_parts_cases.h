#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "support/header_builder.h"

// The blocks a large directory file is walked in at once, and the batches they are read in.
inline constexpr std::size_t LISTING_BLOCK = std::size_t{64} * 1024;
inline constexpr std::size_t LISTING_BATCH = 16 * LISTING_BLOCK;

// Directory files of a few batches whose troubles lie where a listing in parts may trip: at
// block and batch edges, across blocks and batches.
struct PartsCase {
  std::string what;
  Bytes file;
};
std::vector<PartsCase> partsCases();

// The numbers of bytes after which the reads of the case's file are made to fail: none, at
// block and batch edges and random ones.
std::vector<std::optional<std::size_t>> readFailuresFor(const PartsCase& parts, unsigned seed);

// A directory file of 26 MiB, large enough to be listed on several threads, of ordinary headers
// with false signatures in every 97th and every 89th damaged.
Bytes largeDirectoryFile();
