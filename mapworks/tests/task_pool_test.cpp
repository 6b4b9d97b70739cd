#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "clean/TaskPool.h"

namespace task_pool_test {

namespace {

// Waits (bounded) until the condition holds; the bound only keeps a broken pool from hanging.
template <class F>
bool eventually(F cond) {
  for (int i = 0; i < 20000; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return cond();
}

// A gate that tasks wait at until the test opens it.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  void Wait() {
    std::unique_lock<std::mutex> g(m);
    cv.wait(g, [&] { return open; });
  }
  void Open() {
    std::lock_guard<std::mutex> g(m);
    open = true;
    cv.notify_all();
  }
};

class TaskPoolThreads : public ::testing::TestWithParam<int> {};

TEST_P(TaskPoolThreads, RunsEveryTaskOnceAndShutsDownCleanly) {
  const int n = 5000;
  std::vector<std::atomic<int>> runs(n);
  {
    TaskPool pool(GetParam());
    for (int i = 0; i < n; ++i) ASSERT_TRUE(pool.Submit([&runs, i] { runs[i].fetch_add(1); }));
    EXPECT_LE(pool.PeakThreads(), GetParam());
  }  // the destructor runs what is still queued
  for (int i = 0; i < n; ++i) ASSERT_EQ(runs[i].load(), 1) << "task " << i;
}

TEST_P(TaskPoolThreads, BatchWaitsForAllItsTasks) {
  TaskPool pool(GetParam());
  for (int round = 0; round < 20; ++round) {
    std::vector<int> out(64, 0);
    TaskBatch batch(pool);
    for (int i = 0; i < 64; ++i) batch.Run([&out, i, round] { out[i] = i * round; });
    ASSERT_TRUE(batch.Wait());
    for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], i * round);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, TaskPoolThreads, ::testing::Values(0, 1, 10));

TEST(TaskPool, NoThreadIsStartedBeforeTheFirstTask) {
  TaskPool pool;
  EXPECT_EQ(pool.Threads(), 0);
  EXPECT_EQ(pool.MaxThreads(), 10);
}

TEST(TaskPool, GrowsOneWorkerAtATimeUpToTen) {
  TaskPool pool;
  Gate gate;
  std::atomic<int> started{0};
  ASSERT_TRUE(pool.Submit([&] {
    started.fetch_add(1);
    gate.Wait();
  }));
  ASSERT_TRUE(eventually([&] { return started.load() == 1; }));
  EXPECT_EQ(pool.Threads(), 1);  // the first task started exactly one worker
  gate.Open();
  // A burst: workers that finish a task while others wait start one more each, up to ten.
  std::atomic<int> busy{0}, most{0};
  for (int i = 0; i < 2000; ++i)
    ASSERT_TRUE(pool.Submit([&] {
      int b = busy.fetch_add(1) + 1;
      int m = most.load();
      while (b > m && !most.compare_exchange_weak(m, b)) {
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      busy.fetch_sub(1);
    }));
  pool.Stop();
  EXPECT_EQ(pool.PeakThreads(), 10);
  EXPECT_LE(most.load(), 10);
  EXPECT_EQ(pool.Threads(), 0);
}

TEST(TaskPool, IdleWorkersEndAndTheNextTaskStartsANewOne) {
  TaskPool pool(10, 20);  // short idle period for the test
  std::atomic<int> ran{0};
  for (int i = 0; i < 100; ++i) pool.Submit([&] { ran.fetch_add(1); });
  ASSERT_TRUE(eventually([&] { return ran.load() == 100 && pool.Threads() == 0; }));
  ASSERT_TRUE(pool.Submit([&] { ran.fetch_add(1); }));
  ASSERT_TRUE(eventually([&] { return ran.load() == 101; }));
}

TEST(TaskPool, DestructionRunsQueuedTasksFirst) {
  std::atomic<int> ran{0};
  Gate gate;
  {
    TaskPool pool(2);
    pool.Submit([&] { gate.Wait(); });
    for (int i = 0; i < 500; ++i) pool.Submit([&] { ran.fetch_add(1); });
    std::thread opener([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      gate.Open();
    });
    pool.Stop();  // waits for the gate, then for the queue
    opener.join();
    EXPECT_EQ(ran.load(), 500);
    EXPECT_EQ(pool.Threads(), 0);
  }
}

TEST(TaskPool, RefusesTasksAfterStopAndWhenTheQueueIsFull) {
  {
    TaskPool pool(1, 5000, 3);
    Gate gate;
    std::atomic<int> ran{0};
    ASSERT_TRUE(pool.Submit([&] { gate.Wait(); }));
    ASSERT_TRUE(eventually([&] { return pool.Threads() == 1; }));
    // The worker may not have taken the first task yet; fill up to the limit either way.
    int accepted = 0;
    while (pool.Submit([&] { ran.fetch_add(1); }) && accepted < 10) ++accepted;
    EXPECT_GE(accepted, 2);
    EXPECT_LE(accepted, 3);
    gate.Open();
    pool.Stop();
    EXPECT_EQ(ran.load(), accepted);  // refused tasks never run
  }
  for (int threads : {0, 1, 10}) {
    TaskPool pool(threads);
    pool.Stop();
    std::atomic<int> ran{0};
    EXPECT_FALSE(pool.Submit([&] { ran.fetch_add(1); })) << threads;
    EXPECT_EQ(ran.load(), 0);
  }
}

TEST(TaskPool, AFailingTaskIsCountedAndTheBatchStillEnds) {
  for (int threads : {0, 1, 10}) {
    TaskPool pool(threads);
    TaskBatch batch(pool);
    std::atomic<int> ran{0};
    for (int i = 0; i < 50; ++i)
      batch.Run([&ran, i] {
        if (i == 7) throw std::runtime_error("task fails");
        ran.fetch_add(1);
      });
    EXPECT_FALSE(batch.Wait()) << threads;
    EXPECT_EQ(ran.load(), 49);
    EXPECT_TRUE(batch.Wait());  // a new batch starts clean
    // A failure of a bare task is counted by the pool, which goes on.
    pool.Submit([] { throw std::runtime_error("bare task fails"); });
    pool.Stop();
    EXPECT_EQ(pool.Failures(), 1u) << threads;
  }
}

TEST(TaskPool, ABatchOnAStoppedPoolRunsOnTheCaller) {
  TaskPool pool;
  pool.Stop();
  TaskBatch batch(pool);
  int ran = 0;
  for (int i = 0; i < 10; ++i) batch.Run([&] { ++ran; });
  EXPECT_TRUE(batch.Wait());
  EXPECT_EQ(ran, 10);
}

// Stops that meet workers at the end of their idle period: every stop must return, and every
// task queued before it must run.
TEST(TaskPool, StopRacingTheIdleTimeoutNeitherHangsNorLosesTasks) {
  for (int round = 0; round < 200; ++round) {
    std::atomic<int> ran{0};
    {
      TaskPool pool(3, 1);
      for (int i = 0; i < 3; ++i) pool.Submit([&] { ran.fetch_add(1); });
      std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 10)));
      for (int i = 0; i < 3; ++i) pool.Submit([&] { ran.fetch_add(1); });
      std::this_thread::sleep_for(std::chrono::microseconds(100 * (round % 13)));
    }
    ASSERT_EQ(ran.load(), 6) << "round " << round;
  }
}

}  // namespace

}  // namespace task_pool_test
