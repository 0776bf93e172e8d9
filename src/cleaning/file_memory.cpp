#include "cleaning/file_memory.h"

#include "files/memory_reserve.h"
#include "files/signals_blocked.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>

namespace {

#ifdef MADV_POPULATE_WRITE
// Making the pages is the kernel zeroing them, which for a large file can take longer than the
// read that fills them: a few threads make a part of at least this much each.
constexpr std::size_t PART_PER_THREAD = std::size_t{32} << 20;
constexpr std::size_t MOST_THREADS = 4;
constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20; // parts start on one

void makePages(unsigned char* memory, std::size_t size) {
  std::size_t threads = std::min<std::size_t>(
      {MOST_THREADS, std::max(1U, std::thread::hardware_concurrency()), size / PART_PER_THREAD});
  std::size_t part = threads > 1 ? (size / threads + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE : size;
  std::size_t helped = 0; // the bytes from here on are this thread's to make
  std::vector<std::jthread> helpers;
  try {
    SignalsBlocked blocked;
    for (; helped + part < size; helped += part) {
      helpers.emplace_back([start = memory + helped, length = part] {
        madvise(start, length, MADV_POPULATE_WRITE);
      });
    }
  } catch (const std::system_error&) {
    // Without a thread the rest is made here.
  }
  madvise(memory + helped, size - helped, MADV_POPULATE_WRITE);
}
#endif

} // namespace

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
  makePages(static_cast<unsigned char*>(memory), size);
#endif
  return FileMemory(static_cast<unsigned char*>(memory), FileMemoryRelease{size});
}
