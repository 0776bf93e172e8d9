#pragma once

#include <cstddef>
#include <memory>

#include "files/worker_threads.h"
#include "pfh/cleaning.h"

// The threads that walk, sort and write a directory file's parts at once, where that pays: a file
// of many megabytes and processors to spare. Otherwise the cleaning is done in one walk.
class CleaningThreads {
public:
  // For a file of fileSize bytes.
  explicit CleaningThreads(std::size_t fileSize);

  // What runs the cleaning's parts, or null where one walk does better.
  const pfh::PartsRunner* runner() const { return workers_ ? &runner_ : nullptr; }

private:
  std::unique_ptr<WorkerThreads> workers_;
  pfh::PartsRunner runner_;
};
