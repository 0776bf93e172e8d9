/*
 * Builds a stdio stream on fopencookie whose write function adds the prefix and passes the result
 * to a descriptor. The state shared between writes is a heap object that the stream owns once it
 * is open and that closePrefixed frees.
 */
#include "prefixed_stream.h"

#include <cerrno>
#include <string_view>
#include <unistd.h>

namespace {

struct PrefixedLines {
  int descriptor;
  std::string prefix;
  bool atLineStart = true;
};

bool writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    // A write that takes nothing counts as a failure, since trying again could loop for ever.
    if (written <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

ssize_t writePrefixed(void* cookie, const char* data, std::size_t size) {
  auto& lines = *static_cast<PrefixedLines*>(cookie);
  std::string out;
  out.reserve(size + lines.prefix.size());
  for (std::string_view rest(data, size); !rest.empty();) {
    if (lines.atLineStart) {
      out += lines.prefix;
    }
    std::size_t end = rest.find('\n');
    std::size_t taken = end == std::string_view::npos ? rest.size() : end + 1;
    out.append(rest.substr(0, taken));
    // Kept between calls, as a line may arrive in pieces: after "a\nb" the next "c\n" continues
    // the line of b without a second prefix.
    lines.atLineStart = end != std::string_view::npos;
    rest.remove_prefix(taken);
  }
  // Success reports the caller's byte count, not the longer one with prefixes.
  return writeAll(lines.descriptor, out) ? static_cast<ssize_t>(size) : -1;
}

int closePrefixed(void* cookie) {
  delete static_cast<PrefixedLines*>(cookie);
  return 0;
}

} // namespace

std::FILE* openPrefixedStream(int descriptor, std::string prefix) {
  auto* lines = new PrefixedLines{descriptor, std::move(prefix)};
  cookie_io_functions_t functions{nullptr, writePrefixed, nullptr, closePrefixed};
  std::FILE* stream = fopencookie(lines, "w", functions);
  if (stream == nullptr) {
    delete lines;
    return nullptr;
  }
  // A line goes out whole, after the lines of standard output flushed before it.
  std::setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
  return stream;
}
