/*
 * Shares numbered tasks between workers and the calling thread, one round at a time. The mutex
 * guards the counters, and their atomic copies let a thread poll briefly without it before
 * sleeping on a condition variable. Each start needs its finish before the next start, since a
 * round overwrites the last one's counters and task pointer.
 */
#include "files/worker_threads.h"

#include <chrono>
#include <system_error>

#include "files/signals_blocked.h"

namespace {

// How long a thread looks for what it waits for before it sleeps.
constexpr std::chrono::microseconds LOOKING = std::chrono::microseconds(500);

// Gives the processor up until done() holds or LOOKING has passed; whether it held.
template <typename Done> bool lookFor(Done done) {
  auto until = std::chrono::steady_clock::now() + LOOKING;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

} // namespace

WorkerThreads::WorkerThreads(unsigned count) {
  SignalsBlocked blocked;
  try {
    for (unsigned started = 0; started < count; ++started) {
      // Workers count from 1 because the calling thread runs tasks as 0.
      threads_.emplace_back(&WorkerThreads::work, this, std::size_t{started} + 1);
    }
  } catch (const std::system_error&) {
    // Fewer threads share the work.
  }
}

WorkerThreads::~WorkerThreads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stoppingSeen_ = true;
  }
  roundBegins_.notify_all();
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

void WorkerThreads::start(std::size_t tasks, const Task& task) {
  {
    std::lock_guard lock(mutex_);
    task_ = &task;
    tasks_ = tasks;
    nextTask_ = 0;
    unfinished_ = tasks;
    unfinishedSeen_ = tasks;
    ++round_;
    roundSeen_ = round_;
  }
  roundBegins_.notify_all();
}

void WorkerThreads::finish() {
  std::unique_lock lock(mutex_);
  takeTasks(lock, 0);
  lock.unlock();
  lookFor([this] { return unfinishedSeen_ == 0; });
  lock.lock();
  // Polling is only a shortcut: the count under the lock decides, and this returns at once if it
  // is already zero.
  roundEnds_.wait(lock, [this] { return unfinished_ == 0; });
  task_ = nullptr;
}

bool WorkerThreads::runOneLeft() {
  std::unique_lock lock(mutex_);
  if (nextTask_ == tasks_) {
    return false;
  }
  runNext(lock, 0);
  return true;
}

void WorkerThreads::takeTasks(std::unique_lock<std::mutex>& lock, std::size_t thread) {
  while (nextTask_ < tasks_) {
    runNext(lock, thread);
  }
}

void WorkerThreads::runNext(std::unique_lock<std::mutex>& lock, std::size_t thread) {
  // Claiming the index under the lock gives each task to one thread; with 3 tasks, indices 0, 1
  // and 2 go out and nextTask_ stops at 3.
  std::size_t taken = nextTask_++;
  const Task& task = *task_;
  lock.unlock();
  task(taken, thread);
  lock.lock();
  --unfinished_;
  unfinishedSeen_ = unfinished_;
  if (unfinished_ == 0) {
    roundEnds_.notify_all();
  }
}

void WorkerThreads::work(std::size_t thread) {
  std::unique_lock lock(mutex_);
  std::size_t seen = 0;
  for (;;) {
    lock.unlock();
    lookFor([&] { return stoppingSeen_ || roundSeen_ != seen; });
    lock.lock();
    roundBegins_.wait(lock, [&] { return stopping_ || round_ != seen; });
    if (stopping_) {
      return;
    }
    // A worker that slept through whole rounds jumps to the latest number. If that round is
    // finished, nextTask_ equals tasks_, so it never touches the null task_.
    seen = round_;
    takeTasks(lock, thread);
  }
}
