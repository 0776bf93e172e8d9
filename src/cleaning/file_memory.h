#pragma once

#include <cstddef>
#include <memory>

// The memory a directory file is read into: an anonymous mapping in huge pages where the system
// has them, its pages all made at once when it is taken (a large one by a few threads, a part
// each), which costs far less than a fault for each page as the read fills it. The file itself is
// still read with read(2).
struct FileMemoryRelease {
  std::size_t size = 0;
  void operator()(unsigned char* memory) const;
};
using FileMemory = std::unique_ptr<unsigned char[], FileMemoryRelease>;

// Throws std::bad_alloc when the system has no room.
FileMemory takeFileMemory(std::size_t size);
