#include "cleaning/directory_headers.h"

#include "cleaning/header_order.h"

#include "files/block_output.h"

void DirectoryHeaders::keepLastOfEachNumber() {
  orderByNumberKeepingLast(entries);
}

bool DirectoryHeaders::writeTo(ByteSink& out) const {
  BlockOutput blocks(out);
  // Entries that lie one after another in the store, as a whole ordered file does, go out in
  // one piece.
  for (std::size_t next = 0; next < entries.size();) {
    std::size_t start = entries[next].offset;
    std::size_t end = start;
    while (next < entries.size() && entries[next].offset == end) {
      end += entries[next++].length;
    }
    if (!blocks.put({store.data() + start, end - start})) {
      return false;
    }
  }
  return blocks.flush();
}
