#include "files/worker_threads.h"

#include <system_error>

#include "files/signals_blocked.h"

WorkerThreads::WorkerThreads(unsigned count) {
  SignalsBlocked blocked;
  try {
    for (unsigned started = 0; started < count; ++started) {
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
    ++round_;
  }
  roundBegins_.notify_all();
}

void WorkerThreads::finish() {
  std::unique_lock lock(mutex_);
  takeTasks(lock, 0);
  roundEnds_.wait(lock, [this] { return unfinished_ == 0; });
  task_ = nullptr;
}

void WorkerThreads::takeTasks(std::unique_lock<std::mutex>& lock, std::size_t thread) {
  while (nextTask_ < tasks_) {
    std::size_t taken = nextTask_++;
    const Task& task = *task_;
    lock.unlock();
    task(taken, thread);
    lock.lock();
    if (--unfinished_ == 0) {
      roundEnds_.notify_all();
    }
  }
}

void WorkerThreads::work(std::size_t thread) {
  std::unique_lock lock(mutex_);
  std::size_t seen = 0;
  for (;;) {
    roundBegins_.wait(lock, [&] { return stopping_ || round_ != seen; });
    if (stopping_) {
      return;
    }
    seen = round_;
    takeTasks(lock, thread);
  }
}
