#include "cleaning/file_buffer.h"

#include <new>
#include <sys/mman.h>

namespace {

constexpr std::size_t HUGE_PAGE = 2 * 1024 * 1024;

} // namespace

FileBuffer allocateFileBuffer(std::size_t size) {
  void* room = nullptr;
  if (size >= HUGE_PAGE) {
    room = std::aligned_alloc(HUGE_PAGE, (size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE);
#ifdef MADV_HUGEPAGE
    // Only advice: without huge pages the room is simply made of small ones.
    if (room != nullptr) {
      madvise(room, size, MADV_HUGEPAGE);
    }
#endif
  } else {
    room = std::malloc(size);
  }
  if (room == nullptr) {
    throw std::bad_alloc();
  }
  return FileBuffer(static_cast<unsigned char*>(room));
}
