// A small pool of worker threads for the parallel steps of multi-scale CLEAN.
// Workers start on demand, one at a time, up to a limit, and end by themselves after an idle
// period, so an idle pool holds no threads. Tasks run first in, first out.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class TaskPool {
public:
  typedef std::function<void()> Task;

  // maxThreads is clipped to 0..10; with 0 every task runs on the submitting thread.
  explicit TaskPool(int maxThreads = 10, int idleTimeoutMs = 5000, int maxQueue = 100000);
  // Stops the pool: the tasks still queued are run, and it returns after the last worker left.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Queues one task; false when the pool is stopping or stopped, when the queue is full, or
  // when no worker can be started (the task is then not kept).
  bool Submit(Task task);
  template <class F, class... Args>
  bool Submit(F&& f, Args&&... args) {
    return Submit(Task(std::bind(std::forward<F>(f), std::forward<Args>(args)...)));
  }

  // Refuses new tasks, lets the workers empty the queue and waits until the last one left.
  void Stop();

  int Threads() const;       // live workers
  int PeakThreads() const;   // most workers alive at once since construction
  uint64_t Failures() const; // tasks that ended by an exception (the pool goes on)
  int MaxThreads() const { return maxThreads; }

private:
  // The queue, the counters and the state live in a block that the workers share, so a worker
  // that is still leaving never touches a pool that is gone.
  struct Shared;
  static void WorkerLoop(const std::shared_ptr<Shared>& s);
  static bool StartWorker(const std::shared_ptr<Shared>& s);  // under the lock

  std::shared_ptr<Shared> s_;
  int32_t maxThreads;
};

// A batch of tasks on a pool that the submitting thread waits for. A task the pool refuses
// runs on the submitting thread instead, so the count always comes down. Tasks of a batch must
// not wait for another batch of the same pool.
class TaskBatch {
public:
  explicit TaskBatch(TaskPool& pool) : pool_(pool) {}
  TaskBatch(const TaskBatch&) = delete;
  TaskBatch& operator=(const TaskBatch&) = delete;
  ~TaskBatch() { Wait(); }

  void Run(TaskPool::Task task);
  // Waits for every task given so far; false when one of them ended by an exception.
  bool Wait();

private:
  TaskPool& pool_;
  std::mutex batchLock;
  std::condition_variable batchDone;
  uint64_t pending = 0;
  bool failed = false;
};
