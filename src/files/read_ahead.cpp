#include "files/read_ahead.h"

#include <cerrno>
#include <unistd.h>

#include "files/block_sum.h"
#include "files/signals_blocked.h"

namespace {

std::thread startBlocked(ReadAhead* ahead, void (ReadAhead::*loop)()) {
  SignalsBlocked blocked;
  return std::thread(loop, ahead);
}

} // namespace

ReadAhead::ReadAhead(int descriptor, std::size_t blockSize, bool strip)
    : descriptor_(descriptor), blockSize_(blockSize),
      strip_(strip), buffers_{std::make_unique_for_overwrite<unsigned char[]>(blockSize),
                              std::make_unique_for_overwrite<unsigned char[]>(blockSize)},
      thread_(startBlocked(this, &ReadAhead::readBlocks)) {}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

SummedBlock ReadAhead::readInto(unsigned char* buffer) const {
  for (;;) {
    ssize_t count = ::read(descriptor_, buffer, blockSize_);
    if (count > 0) {
      SummedBlock read{{pfh::BlockKind::Bytes, {buffer, static_cast<std::size_t>(count)}, 0}};
      sumBodyBlock(read.block.bytes, buffer, read.sum, strip_); // the buffer is stripped in place
      return read;
    }
    if (count == 0) {
      return {{pfh::BlockKind::EndOfFile, {}, 0}};
    }
    if (errno != EINTR) {
      // A failure must never pass for the end of the file.
      return {{pfh::BlockKind::ReadError, {}, errno != 0 ? errno : EIO}};
    }
  }
}

// Reads into one buffer while the other is being worked on, and waits for that one to be
// given back, which the next call of next() does by taking the block just read.
void ReadAhead::readBlocks() {
  for (std::size_t into = 0;; into = 1 - into) {
    SummedBlock read = readInto(buffers_[into].get());
    std::unique_lock lock(mutex_);
    ready_ = read;
    readyToTake_ = true;
    changed_.notify_all();
    if (read.block.kind != pfh::BlockKind::Bytes) {
      return;
    }
    changed_.wait(lock, [this] { return !readyToTake_ || stopping_; });
    if (stopping_) {
      return;
    }
  }
}

SummedBlock ReadAhead::next() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return readyToTake_; });
  SummedBlock read = ready_;
  // The end and a failure stay, for any later call.
  if (read.block.kind == pfh::BlockKind::Bytes) {
    readyToTake_ = false;
    lock.unlock();
    changed_.notify_all();
  }
  return read;
}
