#include "cleaning/directory_headers.h"

#include "cleaning/header_order.h"
#include "files/block_output.h"
#include "header/item_reader.h"

namespace {

// How many entries ahead the header bytes are asked for: in a file that was out of order each
// header lies elsewhere, and waiting for each one in turn would cost most of the writing.
constexpr std::size_t PREFETCH_AHEAD = 16;

template <typename Entry>
bool writeEntries(const unsigned char* file, const std::vector<Entry>& entries, ByteSink& out) {
  BlockOutput blocks(out);
  // Entries that lie one after another in the file go out in one piece.
  for (std::size_t next = 0; next < entries.size();) {
    if (next + PREFETCH_AHEAD < entries.size()) {
      const unsigned char* ahead = file + entries[next + PREFETCH_AHEAD].offset;
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
      __builtin_prefetch(ahead + 128);
      __builtin_prefetch(ahead + 192);
    }
    std::size_t start = entries[next].offset;
    std::size_t end = start;
    while (next < entries.size() && entries[next].offset == end) {
      end += checkedHeaderLength(file + end);
      ++next;
    }
    if (!blocks.put({file + start, end - start})) {
      return false;
    }
  }
  return blocks.flush();
}

} // namespace

bool DirectoryHeaders::keepLastOfEachNumber() {
  HeaderOrder order = wideEntries.empty() ? orderByNumberKeepingLast(entries)
                                          : orderByNumberKeepingLast(wideEntries);
  return order == HeaderOrder::Unchanged && dropsNothing;
}

bool DirectoryHeaders::writeTo(ByteSink& out) const {
  return wideEntries.empty() ? writeEntries(file.get(), entries, out)
                             : writeEntries(file.get(), wideEntries, out);
}
