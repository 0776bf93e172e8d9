#include "cleaning/directory_headers.h"

#include <algorithm>
#include <limits>

#include "cleaning/header_order.h"
#include "files/block_output.h"
#include "header/header_walker.h"
#include "header/item_catalogue.h"

namespace {

// How many entries ahead the header bytes are asked for: in a file that was out of order each
// header lies elsewhere, and waiting for each one in turn would cost most of the writing.
constexpr std::size_t PREFETCH_AHEAD = 16;
constexpr std::size_t CACHE_LINE = 64;
// The rest of a long header streams in as it is copied.
constexpr std::size_t PREFETCHED_BYTES = 256;

// No header with a number passes its check in fewer bytes: the signature, a File-number item of
// one byte, a Header-checksum item and the terminator. It bounds the count of entries.
constexpr std::size_t SMALLEST_NUMBERED_HEADER = 12;

template <typename Entry>
HeaderFault collectEntries(DirectoryHeaders& headers, std::vector<Entry>& entries,
                           NumberRange range, std::size_t limit, NumberCount* count) {
  entries.clear();
  // Reserved by the first walk for as many as it may keep; a range of the later walks takes
  // more only when one bucket of numbers alone holds more.
  if (entries.capacity() == 0) {
    entries.reserve(std::min(limit, headers.fileSize / SMALLEST_NUMBERED_HEADER + 1));
  }
  ByteReader input(headers.bytes());
  HeaderWalker walker(input);
  std::uint32_t previous = 0;
  for (;;) {
    std::size_t start = input.position();
    std::uint32_t fileNumber = 0; // stays 0 when the header has no File-number item
    HeaderStep end = walker.wholeHeader(ID_FILE_NUMBER, fileNumber);
    // Only the end of the file, also right after a first 0xAA, ends a directory file.
    if (end == HeaderStep::EndOfFile) {
      headers.dropsNothing = headers.dropsNothing && start == headers.fileSize;
      return HeaderFault::None;
    }
    if (end == HeaderStep::NoSignature) {
      return HeaderFault::NoSignature;
    }
    if (!walker.reading().passes()) {
      headers.faultySum = walker.reading().headerSum;
      return HeaderFault::FailedCheck;
    }
    // Written back, a header without its end would swallow the header after it.
    if (end == HeaderStep::CutShort) {
      return HeaderFault::CutShort;
    }
    if (fileNumber == 0) {
      headers.dropsNothing = false;
      continue;
    }
    headers.numbersRise = headers.numbersRise && fileNumber > previous;
    previous = fileNumber;
    if (count != nullptr) {
      count->add(fileNumber);
    }
    if (!range.holds(fileNumber) || entries.size() == limit) {
      continue;
    }
    using Offset = decltype(Entry::offset);
    entries.push_back(
        {fileNumber, static_cast<Offset>(start), static_cast<Offset>(input.position() - start)});
  }
}

template <typename Entry>
bool writeEntries(const unsigned char* file, const std::vector<Entry>& entries,
                  BlockOutput& blocks) {
  // Entries that lie one after another in the file go out in one piece.
  for (std::size_t next = 0; next < entries.size();) {
    if (next + PREFETCH_AHEAD < entries.size()) {
      const Entry& ahead = entries[next + PREFETCH_AHEAD];
      std::size_t asked = std::min<std::size_t>(ahead.length, PREFETCHED_BYTES);
      for (std::size_t line = 0; line < asked; line += CACHE_LINE) {
        __builtin_prefetch(file + ahead.offset + line);
      }
    }
    std::size_t start = entries[next].offset;
    std::size_t end = start;
    for (; next < entries.size() && entries[next].offset == end; ++next) {
      end += entries[next].length;
    }
    if (!blocks.put({file + start, end - start})) {
      return false;
    }
  }
  return true;
}

bool isWide(std::size_t fileSize) {
  return fileSize > std::numeric_limits<std::uint32_t>::max();
}

} // namespace

std::size_t DirectoryHeaders::entryLimit() const {
  std::size_t entrySize = isWide(fileSize) ? sizeof(DirEntry) : sizeof(CompactDirEntry);
  return fileSize / 4 / entrySize + 1;
}

HeaderFault DirectoryHeaders::collect(NumberRange range, std::size_t limit, NumberCount* count) {
  return isWide(fileSize) ? collectEntries(*this, wideEntries, range, limit, count)
                          : collectEntries(*this, entries, range, limit, count);
}

void DirectoryHeaders::keepLastOfEachNumber() {
  if (isWide(fileSize)) {
    orderByNumberKeepingLast(wideEntries);
  } else {
    orderByNumberKeepingLast(entries);
  }
}

bool DirectoryHeaders::writeTo(ByteSink& out) {
  BlockOutput blocks(out);
  auto writeHeld = [&] {
    return isWide(fileSize) ? writeEntries(file.get(), wideEntries, blocks)
                            : writeEntries(file.get(), entries, blocks);
  };
  if (ranges.empty()) {
    return writeHeld() && blocks.flush();
  }
  // The first walk checked every header; these only collect.
  for (NumberRange range : ranges) {
    collect(range, std::numeric_limits<std::size_t>::max(), nullptr);
    keepLastOfEachNumber();
    if (!writeHeld()) {
      return false;
    }
  }
  return blocks.flush();
}
