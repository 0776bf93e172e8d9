#include "cleaning/file_memory.h"

#include "files/memory_reserve.h"

#include <new>

#include <sys/mman.h>

void FileMemoryRelease::operator()(unsigned char* memory) const {
  munmap(memory, size);
}

FileMemory takeFileMemory(std::size_t size) {
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    releaseMemoryReserve();
    throw std::bad_alloc();
  }
  // Huge pages where the system offers them: the headers of a shuffled file are gathered from all
  // over the buffer, and with small pages nearly every header costs a miss of the address cache.
  // Either advice may be refused (an older kernel, no huge pages); the read then makes the pages.
  madvise(memory, size, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  madvise(memory, size, MADV_POPULATE_WRITE);
#endif
  return FileMemory(static_cast<unsigned char*>(memory), FileMemoryRelease{size});
}
