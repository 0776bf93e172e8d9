/*
 * Turns text of hexadecimal digits into bytes, or into nothing at the first pair that holds
 * another character.
 */
#include "hex_bytes.h"

namespace {

int digitOf(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

} // namespace

std::optional<std::vector<unsigned char>> bytesOfHex(std::string_view hex) {
  // An odd count leaves the last digit without a partner. Empty text passes and gives an empty
  // vector, not nullopt.
  if (hex.size() % 2 != 0) {
    return std::nullopt;
  }
  std::vector<unsigned char> bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t at = 0; at < hex.size(); at += 2) {
    int high = digitOf(hex[at]);
    int low = digitOf(hex[at + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return bytes;
}
