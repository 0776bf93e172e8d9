#include "cleaning/cleaning_threads.h"

#include <algorithm>

#include "files/processors.h"

namespace {

// Below this the threads' start and the rounds' hand-overs take what the parts gain.
constexpr std::size_t SMALLEST_FILE_IN_PARTS = std::size_t{8} << 20;
constexpr unsigned MOST_THREADS = 8;

} // namespace

CleaningThreads::CleaningThreads(std::size_t fileSize) {
  unsigned threads = std::min(usableProcessors(), MOST_THREADS);
  if (threads < 2 || fileSize < SMALLEST_FILE_IN_PARTS) {
    return;
  }
  workers_ = std::make_unique<WorkerThreads>(threads - 1);
  runner_ = [workers = workers_.get()](std::size_t count,
                                       const std::function<void(std::size_t)>& task) {
    workers->run(count, [&task](std::size_t part, std::size_t /*thread*/) { task(part); });
  };
}
