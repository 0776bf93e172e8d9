#pragma once

#include "files/output_file.h"

// Passes each block to the output file and asks the system to start putting it on the disk at
// once, so that the final sync finds little left to do. Where the system cannot start the
// write-back early, the blocks simply wait for the sync.
class StartedWriteBack final : public ByteSink {
public:
  explicit StartedWriteBack(OutputFile& output) : output_(output) {}

  bool write(std::span<const unsigned char> bytes) override;
  // Safe from several threads at once, each writing a part of its own.
  bool writeAt(std::uint64_t position, std::span<const unsigned char> bytes) override;
  bool close() override { return output_.close(); }

private:
  OutputFile& output_;
  std::uint64_t written_ = 0; // bytes written so far, where the next block starts
};
