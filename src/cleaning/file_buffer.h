#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

struct FreeBytes {
  void operator()(unsigned char* bytes) const { std::free(bytes); }
};
// Room for a whole directory file, filled by read(2).
using FileBuffer = std::unique_ptr<unsigned char[], FreeBytes>;

// Room for size bytes, not cleared. A large room is asked for in huge pages where the system has
// them: filling hundreds of megabytes a 4 KiB page at a time costs a fault per page, a quarter
// of the cleaning of an ordered file. Throws std::bad_alloc when the memory is not there.
FileBuffer allocateFileBuffer(std::size_t size);
