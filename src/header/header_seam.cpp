/*
 * Finds the first place where three zero bytes, as a header's terminator has, are directly
 * followed by the signature 0xAA 0x55, and returns the signature's offset, or limit when there is
 * none.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "pfh/reader.h"

namespace pfh {

namespace {

constexpr std::array<unsigned char, 5> HEADER_MEETS_HEADER = {0, 0, 0, 0xAA, 0x55};
constexpr std::size_t END_BEFORE_SIGNATURE = 3;

} // namespace

std::size_t firstHeaderSeam(std::span<const unsigned char> bytes, std::size_t from,
                            std::size_t limit) {
  // Backs up three bytes so that a signature right at from is found: 10 searches from 7. Below 3
  // the subtraction would wrap.
  std::size_t searched = from < END_BEFORE_SIGNATURE ? 0 : from - END_BEFORE_SIGNATURE;
  // The signature that would begin at limit, and never past the bytes, however large limit is.
  std::size_t searchEnd = std::min(std::min(limit, bytes.size()) + 2, bytes.size());
  if (searchEnd < searched + HEADER_MEETS_HEADER.size()) {
    return limit;
  }
  const void* found = memmem(bytes.data() + searched, searchEnd - searched,
                             HEADER_MEETS_HEADER.data(), HEADER_MEETS_HEADER.size());
  if (found == nullptr) {
    return limit;
  }
  return static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes.data()) +
         END_BEFORE_SIGNATURE;
}

} // namespace pfh
