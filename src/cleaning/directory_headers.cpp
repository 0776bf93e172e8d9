#include "cleaning/directory_headers.h"

#include "cleaning/header_order.h"

void DirectoryHeaders::keepLastOfEachNumber() {
  orderByNumberKeepingLast(entries);
}

bool DirectoryHeaders::writeTo(std::FILE* out) const {
  // Entries that lie one after another in the store, as a whole ordered file does, go out in
  // one write.
  for (std::size_t next = 0; next < entries.size();) {
    std::size_t start = entries[next].offset;
    std::size_t end = start;
    while (next < entries.size() && entries[next].offset == end) {
      end += entries[next++].length;
    }
    if (std::fwrite(store.data() + start, 1, end - start, out) != end - start) {
      return false;
    }
  }
  return true;
}
