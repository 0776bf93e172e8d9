#pragma once

// The fused display kernel, written once for any vector width: each chunk is loaded once, added
// to the body sum as it stands in the file, stripped under -7, and folded. Included by the file
// of each width, which first defines LINE_END_KERNEL_TARGET (the instruction set it is built
// for) and a Lanes type with the width's operations.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pfh/checksum.h"
#include "report/line_end_folding.h"

// Each width's file includes this once, as its own code: the names are that file's alone.
namespace { // NOLINT(cert-dcl59-cpp)

template <typename Lanes>
LINE_END_KERNEL_TARGET std::size_t
foldAndSumWith(LineEndFolding& folding, std::span<unsigned char> block, unsigned char* shown,
               std::uint16_t& bodySum, bool strip) {
  constexpr std::ptrdiff_t WIDTH = Lanes::WIDTH;
  unsigned char* read = block.data();
  unsigned char* const end = read + block.size();
  unsigned char* write = shown;
  std::uint16_t sum = bodySum;
  // The first byte completes a carriage return carried from the last block.
  if (folding.holdsCarriageReturn() && read < end) {
    write += folding.foldAndSumScalar({read++, 1}, write, sum, strip);
  }
  const auto kept = Lanes::splat(strip ? 0x7F : 0xFF);
  const auto carriageReturns = Lanes::splat('\r');
  const auto lineFeeds = Lanes::splat('\n');
  auto sums = Lanes::noSums();
  // write never runs more than one byte ahead of read, so a store of WIDTH bytes at
  // write + WIDTH stays within the room for block.size() + 1 bytes while 2 * WIDTH + 1 bytes are
  // left to read.
  while (end - read >= WIDTH) {
    auto raw = Lanes::load(read);
    auto chunk = Lanes::keep(raw, kept);
    std::uint64_t found = Lanes::matches(chunk, carriageReturns);
    std::uint64_t feeds = Lanes::matches(chunk, lineFeeds);
    std::uint64_t pairs = found & (feeds >> 1); // a carriage return with its line feed in the chunk
    Lanes::store(write, chunk);
    // A chunk whose carriage returns all have their line feeds within it: after each pair's
    // carriage return the rest of the chunk is stored again, one byte further back for each pair
    // before it; each store leaves the bytes before its own place as they were. The step of read
    // stays fixed, so that the loads never wait for what a chunk held.
    if (found == pairs && end - read >= 2 * WIDTH + 1) {
      sums = Lanes::addSum(sums, raw);
      std::size_t removed = 0;
      for (std::uint64_t rest = pairs; rest != 0; rest &= rest - 1) {
        auto at = static_cast<std::size_t>(std::countr_zero(rest));
        Lanes::store(write + at - removed, Lanes::keep(Lanes::load(read + at + 1), kept));
        ++removed;
      }
      read += WIDTH;
      write += WIDTH - removed;
      continue;
    }
    if (found == 0) {
      sums = Lanes::addSum(sums, raw);
      read += WIDTH;
      write += WIDTH;
      continue;
    }
    // The bytes before the first carriage return are in place; it and the byte after it, when
    // the block has one, take the portable path.
    auto before = static_cast<std::size_t>(std::countr_zero(found));
    pfh::BodyChecksum summed(sum);
    summed.add({read, before});
    sum = summed.value();
    read += before;
    write += before;
    std::size_t pair = end - read >= 2 ? 2 : 1;
    write += folding.foldAndSumScalar({read, pair}, write, sum, strip);
    read += pair;
  }
  sum = Lanes::total(sums, sum);
  write +=
      folding.foldAndSumScalar({read, static_cast<std::size_t>(end - read)}, write, sum, strip);
  bodySum = sum;
  return static_cast<std::size_t>(write - shown);
}

} // namespace
