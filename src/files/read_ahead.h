#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "pfh/reader.h"

// A block of a body with its own body sum, taken before the block's bit 7 was cleared when it
// was; the body's sum is the sum of its blocks' sums, wrapping.
struct SummedBlock {
  pfh::Block block;
  std::uint16_t sum = 0;
};

// Reads a body one block ahead on a thread of its own, which also sums (and under -7 strips)
// each block it read, so that reading and summing the next block overlap the work on this one:
// a large body's copy then costs little more than its writing. The descriptor's reads are
// the thread's alone while it lives, from where the descriptor stands. The thread takes no signals:
// they stay the main thread's, whose handlers clean up after an interruption.
class ReadAhead {
public:
  // Starts reading the first block. Throws std::system_error when no thread can be started.
  ReadAhead(int descriptor, std::size_t blockSize, bool strip);
  ~ReadAhead(); // waits for a read under way
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next block, valid until the next call: bytes, the end of the file, or the read error
  // that ended it, with its errno. After the end or an error, the same again.
  SummedBlock next();

private:
  // Reads the next block into buffer and sums it.
  SummedBlock readInto(unsigned char* buffer) const;
  void readBlocks();

  int descriptor_;
  std::size_t blockSize_;
  bool strip_;
  std::unique_ptr<unsigned char[]> buffers_[2];
  std::mutex mutex_;
  std::condition_variable changed_;
  SummedBlock ready_; // the block read ahead, when readyToTake_
  bool readyToTake_ = false;
  bool stopping_ = false;
  std::thread thread_; // last, so that it starts after everything it uses
};
