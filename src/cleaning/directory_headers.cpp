#include "cleaning/directory_headers.h"

#include <algorithm>

#include "files/block_output.h"

void DirectoryHeaders::keepLastOfEachNumber() {
  // A later header lies further on in the store, so within one number the largest offset comes
  // first and is the one that unique keeps.
  std::sort(entries.begin(), entries.end(), [](const DirEntry& left, const DirEntry& right) {
    if (left.fileNumber != right.fileNumber) {
      return left.fileNumber < right.fileNumber;
    }
    return left.offset > right.offset;
  });
  auto sameNumber = [](const DirEntry& left, const DirEntry& right) {
    return left.fileNumber == right.fileNumber;
  };
  entries.erase(std::unique(entries.begin(), entries.end(), sameNumber), entries.end());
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
