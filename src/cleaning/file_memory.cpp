#include "cleaning/file_memory.h"

#include <new>

#include <sys/mman.h>

void FileMemoryRelease::operator()(unsigned char* memory) const {
  munmap(memory, size);
}

FileMemory takeFileMemory(std::size_t size) {
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (memory == MAP_FAILED) {
    throw std::bad_alloc();
  }
  return FileMemory(static_cast<unsigned char*>(memory), FileMemoryRelease{size});
}
