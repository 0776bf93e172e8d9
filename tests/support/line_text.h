#pragma once

#include <cstdint>
#include <string_view>

#include "text/short_line.h"

// A listing column's text over the bytes of text, which must outlive it.
inline LineText lineText(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()),
          static_cast<std::uint8_t>(text.size())};
}
