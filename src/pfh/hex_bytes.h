#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The bytes that hexadecimal digits give, two for each, in either case; none for text that is
// not such digits.
std::optional<std::vector<unsigned char>> bytesOfHex(std::string_view hex);
