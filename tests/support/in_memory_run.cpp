/*
 * Checks message text line by line against patterns. Each line is cut out without its line end and
 * must match one pattern from its first to its last character.
 */
#include "support/in_memory_run.h"

#include <cctype>
#include <string_view>

namespace {

bool matches(std::string_view line, std::string_view pattern) {
  std::size_t at = 0;
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    // Near the end of pattern substr gives a single character, so a last "%" is compared
    // literally.
    if (pattern.substr(p, 2) == "%x") {
      for (int digit = 0; digit < 4; ++digit, ++at) {
        if (at == line.size() || !std::isxdigit(static_cast<unsigned char>(line[at])) ||
            std::isupper(static_cast<unsigned char>(line[at]))) {
          return false;
        }
      }
      // Steps over the "%"; the loop's own step passes the "x".
      ++p;
    } else if (at == line.size() || line[at++] != pattern[p]) {
      return false;
    }
  }
  return at == line.size();
}

} // namespace

std::optional<std::string> unexpectedLine(const std::string& text,
                                          const std::vector<std::string>& patterns) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      // An unended last line is returned even if a pattern would match it.
      return text.substr(start); // every message ends its line
    }
    std::string_view line(text.data() + start, end - start);
    bool known = false;
    for (const std::string& pattern : patterns) {
      known = known || matches(line, pattern);
    }
    if (!known) {
      return std::string(line);
    }
    start = end + 1;
  }
  return std::nullopt;
}
