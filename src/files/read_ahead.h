#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "pfh/reader.h"

// Reads a file one block ahead on a thread of its own, which also hands each block to prepare
// before it is handed out, so that reading and preparing the next block overlap the work on
// this one: a large body's copy then costs little more than its writing. The descriptor's reads are
// the thread's alone while it lives, from where the descriptor stands. The thread takes no signals:
// they stay the main thread's, whose handlers clean up after an interruption.
class ReadAhead {
public:
  // Starts reading the first block. Throws std::system_error when no thread can be started.
  // prepare may change a block's bytes; it runs on the thread, one block at a time.
  ReadAhead(int descriptor, std::size_t blockSize,
            std::function<void(std::span<unsigned char>)> prepare = {});
  ~ReadAhead(); // waits for a read under way
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next block, valid until the next call: bytes, the end of the file, or the read error
  // that ended it, with its errno. After the end or an error, the same again.
  pfh::Block next();

private:
  struct Read {
    pfh::BlockKind kind = pfh::BlockKind::EndOfFile;
    std::size_t size = 0;
    int error = 0;
    unsigned char* buffer = nullptr;
  };
  Read readInto(unsigned char* buffer) const;
  void readBlocks();

  int descriptor_;
  std::size_t blockSize_;
  std::function<void(std::span<unsigned char>)> prepare_;
  std::unique_ptr<unsigned char[]> buffers_[2];
  std::mutex mutex_;
  std::condition_variable changed_;
  Read ready_; // the block read ahead, when readyToTake_
  bool readyToTake_ = false;
  bool stopping_ = false;
  std::thread thread_; // last, so that it starts after everything it uses
};
