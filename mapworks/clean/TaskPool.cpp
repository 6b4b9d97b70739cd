/*
 * Runs queued tasks on detached threads that share one locked block with the pool, and counts
 * batches of tasks down to zero. Submit starts a worker only when none is alive; further workers
 * are started by workers that finish a task and still find the queue filled. Stopping moves the
 * state from 0 to 1, the workers drain the queue, and the last to leave sets 2, which Stop waits
 * for.
 */
#include "clean/TaskPool.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <system_error>
#include <thread>

struct TaskPool::Shared {
  std::mutex lock;
  std::condition_variable workAvailable;
  int32_t threads = 0;
  int32_t minThreads = 0;
  int32_t maxThreads = 10;
  int32_t maxQueue = 100000;
  int32_t idleTimeoutMs = 5000;
  std::condition_variable allDone;
  std::deque<Task> tasks;
  int32_t state = 0;  // 0 running, 1 stopping, 2 stopped
  int32_t peakThreads = 0;
  uint64_t failures = 0;

  // A worker ends; the last one to leave a stopping pool marks it stopped.
  void Leave() {
    --threads;
    if (threads == 0 && state == 1) {
      state = 2;
      allDone.notify_all();
    }
  }
};

namespace {

bool runGuarded(TaskPool::Task& t) {
  try {
    t();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

TaskPool::TaskPool(int maxThreads_, int idleTimeoutMs, int maxQueue)
    : s_(std::make_shared<Shared>()), maxThreads(std::clamp(maxThreads_, 0, 10)) {
  s_->maxThreads = maxThreads;
  s_->idleTimeoutMs = std::max(idleTimeoutMs, 0);
  s_->maxQueue = std::max(maxQueue, 1);
}

TaskPool::~TaskPool() { Stop(); }

bool TaskPool::StartWorker(const std::shared_ptr<Shared>& s) {
  try {
    std::thread([s] { WorkerLoop(s); }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  // The new worker first waits for the lock the caller holds, so it is counted before it can
  // leave.
  ++s->threads;
  s->peakThreads = std::max(s->peakThreads, s->threads);
  return true;
}

bool TaskPool::Submit(Task task) {
  if (!task) return false;
  Shared& s = *s_;
  std::unique_lock<std::mutex> g(s.lock);
  if (s.state != 0 || (int64_t)s.tasks.size() >= s.maxQueue) return false;
  if (s.maxThreads == 0) {
    // The lock is dropped so that the task may itself submit to this pool.
    g.unlock();
    bool ok = runGuarded(task);
    task = nullptr;
    if (!ok) {
      g.lock();
      ++s.failures;
    }
    return true;
  }
  s.tasks.push_back(std::move(task));
  // With no worker alive nobody would ever take the task: it is not kept.
  if (s.threads == 0 && !StartWorker(s_)) {
    s.tasks.pop_back();
    return false;
  }
  s.workAvailable.notify_one();
  return true;
}

void TaskPool::WorkerLoop(const std::shared_ptr<Shared>& sp) {
  Shared& s = *sp;
  std::unique_lock<std::mutex> g(s.lock);
  for (;;) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.idleTimeoutMs);
    while (s.tasks.empty()) {
      if (s.state == 1) {
        s.Leave();
        return;
      }
      // A timeout counts only when nothing came meanwhile: a task queued just at the deadline
      // is still taken, and a stop still gets its notification.
      if (s.workAvailable.wait_until(g, deadline) == std::cv_status::timeout && s.tasks.empty() && s.state == 0) {
        if (s.threads > s.minThreads) {
          s.Leave();
          return;
        }
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.idleTimeoutMs);
      }
    }
    Task t = std::move(s.tasks.front());
    s.tasks.pop_front();
    g.unlock();
    bool ok = runGuarded(t);
    // Whatever the task captured is released before the lock is taken again, so a destructor may
    // use the pool.
    t = nullptr;
    g.lock();
    if (!ok) ++s.failures;
    if (!s.tasks.empty() && s.threads < s.maxThreads) StartWorker(sp);
  }
}

void TaskPool::Stop() {
  Shared& s = *s_;
  std::unique_lock<std::mutex> g(s.lock);
  if (s.state == 2) return;
  s.state = 1;
  s.workAvailable.notify_all();
  // Workers leave only on an empty queue, so with none alive nothing is left queued. A task
  // running on a worker must not call Stop: it would wait for its own worker.
  if (s.threads > 0) s.allDone.wait(g, [&] { return s.state == 2; });
  else s.state = 2;
}

int TaskPool::Threads() const {
  std::lock_guard<std::mutex> g(s_->lock);
  return s_->threads;
}

int TaskPool::PeakThreads() const {
  std::lock_guard<std::mutex> g(s_->lock);
  return s_->peakThreads;
}

uint64_t TaskPool::Failures() const {
  std::lock_guard<std::mutex> g(s_->lock);
  return s_->failures;
}

void TaskBatch::Run(TaskPool::Task task) {
  {
    std::lock_guard<std::mutex> g(batchLock);
    // Counted before submission: a quick task would otherwise decrement a count of 0 and wrap it.
    ++pending;
  }
  TaskPool::Task counted = [this, task]() mutable {
    bool ok = runGuarded(task);
    std::lock_guard<std::mutex> g(batchLock);
    if (!ok) failed = true;
    // Notified under the lock, so the waiter cannot return and destroy the batch before the
    // notification is done.
    if (--pending == 0) batchDone.notify_all();
  };
  if (!pool_.Submit(counted)) counted();
}

bool TaskBatch::Wait() {
  std::unique_lock<std::mutex> g(batchLock);
  batchDone.wait(g, [&] { return pending == 0; });
  bool ok = !failed;
  // Cleared so that the next Wait reports only on later tasks.
  failed = false;
  return ok;
}
