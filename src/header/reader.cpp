#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "header/header_walk.h"
#include "pfh/reader.h"

namespace pfh {

namespace {
// Large enough that headers cost few read calls, small enough to stay in the processor's cache
// while they are walked.
constexpr std::size_t READ_BLOCK_SIZE = std::size_t{64} * 1024;

// The kernel copies a read into a buffer that starts off a cache line (as malloc's large blocks
// do, 16 bytes into a page) about a quarter more slowly, so the reads go to a line's start.
constexpr std::size_t BUFFER_ALIGNMENT = 64;

// A buffer that can always take the bytes it keeps, the alignment's lead and room for a read
// after them.
constexpr std::size_t SMALLEST_BLOCK_SIZE = 4096;
static_assert(SMALLEST_BLOCK_SIZE >= 4 * BUFFER_ALIGNMENT);
} // namespace

struct Reader::State {
  std::optional<DescriptorSource> descriptor; // the source of a reader made from a descriptor
  ByteSource* source = nullptr;               // none for bytes in memory
  std::unique_ptr<unsigned char[]> owner;
  const unsigned char* bytes = nullptr; // the buffer, or the bytes themselves in memory
  unsigned char* buffer = nullptr;      // from a cache line's start; none for bytes in memory
  std::size_t capacity = 0;
  std::size_t start = 0;  // the first byte not yet handed out
  std::size_t filled = 0; // bytes in the buffer
  std::size_t wantedBlockSize = READ_BLOCK_SIZE;
  std::uint64_t discarded = 0; // bytes of the input before the buffer's first
  bool atEnd = false;          // a read came back empty, or the bytes in memory are all there is
  int error = 0;               // the errno of the read that failed; no read is tried after it

  // Makes room of size bytes from a cache line's start, moving the kept bytes to lead.
  void replaceBuffer(std::size_t size, std::size_t lead);
  // Reads once into the room after the filled bytes. False at the end or on a failure.
  bool readIntoRoom();
  // Keeps the bytes from start and reads more after them, moving them to the buffer's front or
  // into a larger buffer when little room is left. False when no more will come.
  bool readMore();
  // The bytes from start to the end of those filled.
  std::span<const unsigned char> window() const { return {bytes + start, filled - start}; }
  // The next header, from offset, walked over the buffered bytes by walkOn(walk, bytes) and over
  // more bytes until it is whole or none will come.
  template <typename Walk> Step nextHeader(std::uint64_t offset, Walk walkOn);
};

void Reader::State::replaceBuffer(std::size_t size, std::size_t lead) {
  std::size_t room = size + BUFFER_ALIGNMENT - 1;
  // Not cleared first: only bytes that a read has filled are ever handed out.
  auto larger = std::make_unique_for_overwrite<unsigned char[]>(room);
  void* aligned = larger.get();
  auto* fresh = static_cast<unsigned char*>(std::align(BUFFER_ALIGNMENT, size, aligned, room));
  std::size_t kept = filled - start;
  if (kept != 0) {
    std::memcpy(fresh + lead, buffer + start, kept);
  }
  // In 64 bits: lead may exceed start, and a 32-bit size_t would wrap.
  discarded = discarded + start - lead;
  owner = std::move(larger);
  buffer = fresh;
  bytes = fresh;
  capacity = size;
  start = lead;
  filled = lead + kept;
}

bool Reader::State::readIntoRoom() {
  ssize_t count = source->readBlock(buffer + filled, capacity - filled);
  if (count < 0) {
    error = errno != 0 ? errno : EIO; // a failure must never pass for the end of the file
    return false;
  }
  if (count == 0) {
    atEnd = true;
    return false;
  }
  filled += static_cast<std::size_t>(count);
  return true;
}

bool Reader::State::readMore() {
  if (atEnd || error != 0) {
    return false;
  }
  if (bytes == nullptr) {
    replaceBuffer(wantedBlockSize, 0);
  } else if (capacity - filled < capacity / 4) {
    // The kept bytes end on a cache line's start, where the read then goes.
    std::size_t kept = filled - start;
    std::size_t lead = (BUFFER_ALIGNMENT - kept % BUFFER_ALIGNMENT) % BUFFER_ALIGNMENT;
    if (lead + kept > capacity / 2) {
      replaceBuffer(2 * capacity, lead); // a header longer than the buffer
    } else {
      std::memmove(buffer + lead, buffer + start, kept);
      discarded = discarded + start - lead;
      start = lead;
      filled = lead + kept;
    }
  }
  return readIntoRoom();
}

Reader::Reader(int descriptor) : state_(std::make_unique<State>()) {
  state_->descriptor = DescriptorSource(descriptor);
  state_->source = &*state_->descriptor;
}

Reader::Reader(ByteSource& source) : state_(std::make_unique<State>()) {
  state_->source = &source;
}

Reader::Reader(ByteView bytes) : state_(std::make_unique<State>()) {
  state_->bytes = bytes.data();
  state_->capacity = state_->filled = bytes.size();
  state_->atEnd = true;
}

Reader::~Reader() = default;
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;

Step Reader::next() {
  return state_->nextHeader(
      position(),
      [](HeaderWalk& walk, std::span<const unsigned char> window) { return walk.walk(window); });
}

Step Reader::next(ItemVisitor& visitor) {
  // The visitor may keep views of the items' values, which the buffer's move for a read would
  // leave behind: after one, the header is walked again from its start in the bytes moved.
  std::optional<const unsigned char*> walkedFrom;
  return state_->nextHeader(
      position(), [&visitor, &walkedFrom](HeaderWalk& walk, std::span<const unsigned char> window) {
        if (window.data() != walkedFrom) {
          // A fresh walk needs no reset, which would copy a whole walk once a header.
          if (walkedFrom.has_value()) {
            walk = HeaderWalk();
          }
          visitor.headerStarts();
          walkedFrom = window.data();
        }
        return walk.walk(window, visitor);
      });
}

template <typename Walk> Step Reader::State::nextHeader(std::uint64_t offset, Walk walkOn) {
  State& state = *this;
  HeaderWalk walk;
  if (state.error != 0) {
    return walk.step(StepKind::ReadError, offset, {}, state.error);
  }
  for (;;) {
    std::span<const unsigned char> window = state.window();
    WalkEnd end = walkOn(walk, window);
    if (end == WalkEnd::Whole) {
      state.start += walk.length();
      return walk.step(StepKind::Header, offset, window);
    }
    if (end == WalkEnd::Stray) {
      return walk.step(StepKind::StrayBytes, offset, window);
    }
    if (!state.readMore()) {
      window = state.window();
      // The visitor's walk begins again if the read moved the bytes; the plain one goes on.
      walkOn(walk, window);
      state.start = state.filled;
      if (state.error != 0) {
        return walk.step(StepKind::ReadError, offset, window, state.error);
      }
      return walk.step(walk.started() ? StepKind::CutShort : StepKind::EndOfFile, offset, window);
    }
  }
}

std::uint64_t Reader::skipToSignature() {
  State& state = *state_;
  std::uint64_t from = position();
  for (;;) {
    std::span<const unsigned char> window = state.window();
    // A signature's first byte is passed over only when the byte after it is there and is not
    // its second.
    std::size_t at = 0;
    for (; at + 1 < window.size(); ++at) {
      if (window[at] == 0xAA && window[at + 1] == 0x55) {
        break;
      }
    }
    state.start += at;
    if (at + 1 < window.size() || !state.readMore()) {
      if (state.error == 0 && state.start + 1 == state.filled && state.bytes[state.start] != 0xAA) {
        ++state.start; // a last byte that cannot begin a signature
      }
      return position() - from;
    }
  }
}

Block Reader::nextBlock() {
  State& state = *state_;
  if (state.start == state.filled && state.error == 0 && !state.atEnd) {
    // Nothing buffered is left to keep, so the buffer can be replaced.
    state.discarded += state.filled;
    state.start = state.filled = 0;
    if (state.capacity != state.wantedBlockSize) {
      state.replaceBuffer(state.wantedBlockSize, 0);
    }
    state.readIntoRoom();
  }
  if (state.start != state.filled) {
    std::span<const unsigned char> bytes = state.window();
    state.start = state.filled;
    return {BlockKind::Bytes, bytes, 0};
  }
  if (state.error != 0) {
    return {BlockKind::ReadError, {}, state.error};
  }
  return {BlockKind::EndOfFile, {}, 0};
}

void Reader::useBlocksOf(std::size_t size) {
  state_->wantedBlockSize = std::max(size, SMALLEST_BLOCK_SIZE);
}

std::uint64_t Reader::position() const {
  return state_->discarded + state_->start;
}

std::optional<std::uint64_t> Reader::knownSize() const {
  if (state_->source == nullptr) {
    return state_->filled;
  }
  return state_->source->knownSize();
}

} // namespace pfh
