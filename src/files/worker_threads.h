#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads that share the tasks of one round at a time with the thread that hands them out.
// They start with every signal blocked, so that the main thread's handlers run there alone. A
// thread that cannot be started is done without: the rounds take longer, not otherwise. Between
// rounds a thread looks for the next one for a while before it sleeps: on a loaded machine a
// sleeping thread wakes tens of microseconds late, and rounds may come every few hundred.
class WorkerThreads {
public:
  explicit WorkerThreads(unsigned count);
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // The threads that take tasks: the workers started and the one that calls run.
  std::size_t threads() const { return threads_.size() + 1; }
  // Runs task(0, thread) to task(tasks - 1, thread), each once, on the workers and this thread,
  // and returns when all are done; thread tells the one that runs it, from 0 (this one) to
  // threads() - 1. A task must not throw.
  using Task = std::function<void(std::size_t task, std::size_t thread)>;
  void run(std::size_t tasks, const Task& task) {
    start(tasks, task);
    finish();
  }
  // The same in two halves, so that this thread does something else in between: start hands
  // the tasks to the workers, and finish takes those still left and waits for the rest. task
  // must live until finish returns.
  void start(std::size_t tasks, const Task& task);
  void finish();
  // Between the two: runs one of the round's tasks that no thread has taken yet, on this thread;
  // false when none was left.
  bool runOneLeft();

private:
  void work(std::size_t thread);
  // Takes tasks of the round until none is left; returns with the lock held.
  void takeTasks(std::unique_lock<std::mutex>& lock, std::size_t thread);
  // Runs the round's next task, which must be left, and takes the lock again.
  void runNext(std::unique_lock<std::mutex>& lock, std::size_t thread);

  std::mutex mutex_;
  std::condition_variable roundBegins_;
  std::condition_variable roundEnds_;
  const Task* task_ = nullptr;
  std::size_t tasks_ = 0;
  std::size_t nextTask_ = 0;
  std::size_t unfinished_ = 0;
  std::size_t round_ = 0;
  bool stopping_ = false;
  // What the threads look at without the lock: round_ and whether stopping_, and unfinished_.
  std::atomic<std::size_t> roundSeen_ = 0;
  std::atomic<bool> stoppingSeen_ = false;
  std::atomic<std::size_t> unfinishedSeen_ = 0;
  std::vector<std::thread> threads_; // last, so that they start after everything they use
};
