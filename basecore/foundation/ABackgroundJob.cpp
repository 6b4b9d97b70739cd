/*
 * Runs jobs one after another on a worker thread. job_ is also the busy mark: Start sets it, Serve
 * clears it once the job has returned, and Start and Wait sleep on changed_ until it is empty.
 */
#include "foundation/ABackgroundJob.h"

#include <utility>

ABackgroundJob::ABackgroundJob() : thread_([this] { Serve(); }) {}

ABackgroundJob::~ABackgroundJob() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ABackgroundJob::Serve() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return job_ || quit_; });
    // Quitting counts only when no job is left, so one already set still runs before the
    // destructor's join returns.
    if (!job_) return;
    // A copy is run, with the lock released, so that job_ stays set while the job is under way.
    std::function<void()> job = job_;
    hold.unlock();
    job();
    hold.lock();
    job_ = nullptr;
    changed_.notify_all();
  }
}

void ABackgroundJob::Start(std::function<void()> job) {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return !job_; });
  job_ = std::move(job);
  changed_.notify_all();
}

void ABackgroundJob::Wait() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return !job_; });
}
