// One job at a time on a thread of its own: a block is read or written there while the caller
// works on the one before.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class ABackgroundJob {
public:
  ABackgroundJob();
  // Waits for the job under way.
  ~ABackgroundJob();
  ABackgroundJob(const ABackgroundJob&) = delete;
  ABackgroundJob& operator=(const ABackgroundJob&) = delete;

  // Waits for the job under way, then starts this one.
  void Start(std::function<void()> job);
  // Until the job under way is done; what it wrote is seen by the caller after this.
  void Wait();

private:
  void Serve();

  std::mutex lock_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool quit_ = false;
  std::thread thread_;
};
