/*
 * Holds one malloc block that the new-handler, or a direct call, frees.
 */
#include "files/memory_reserve.h"

#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t RESERVE_SIZE = 4096;
void* reserve = nullptr;

[[noreturn]] void giveBackAndThrow() {
  releaseMemoryReserve();
  throw std::bad_alloc();
}

} // namespace

bool keepMemoryReserve() {
  reserve = std::malloc(RESERVE_SIZE);
  std::set_new_handler(giveBackAndThrow);
  return reserve != nullptr;
}

void releaseMemoryReserve() {
  std::free(reserve);
  // Cleared so that a second call frees null, which does nothing.
  reserve = nullptr;
}
