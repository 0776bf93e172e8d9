#include "cleaning/directory_headers.h"

#include <algorithm>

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
