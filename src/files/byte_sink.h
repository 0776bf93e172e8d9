#pragma once

#include <cstdint>
#include <span>

// Where a mode's output bytes go: a file written with write(2), or memory in the tests.
class ByteSink {
public:
  virtual ~ByteSink() = default;
  // Writes all of bytes after what was written before; false, with errno, when they could not
  // all be written.
  virtual bool write(std::span<const unsigned char> bytes) = 0;
  // Writes bytes over earlier ones from position on; false, with errno, when it failed.
  virtual bool writeAt(std::uint64_t position, std::span<const unsigned char> bytes) = 0;
  // Ends the output; false, with errno, when bytes written earlier may not have arrived.
  virtual bool close() = 0;
  // True after a close that kept the bytes from their name because it had come to lead to another
  // file meanwhile; close's errno is then 0.
  virtual bool wasRefusedAsChanged() const { return false; }
};
