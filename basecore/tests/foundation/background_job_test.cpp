#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "foundation/ABackgroundJob.h"

namespace foundation_background_job_test {

// Jobs run one at a time, in the order started, on a thread other than the caller's; what a job
// wrote is seen after Wait, and the destructor waits for the job under way.
TEST(BackgroundJob, RunsJobsInOrderAwayFromTheCaller) {
  std::vector<int> done;
  std::thread::id where;
  {
    ABackgroundJob job;
    for (int k = 0; k < 5; ++k)
      job.Start([&done, &where, k] {
        std::this_thread::sleep_for(std::chrono::milliseconds(k == 0 ? 20 : 1));
        done.push_back(k);
        where = std::this_thread::get_id();
      });
    job.Wait();
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NE(where, std::this_thread::get_id());
    job.Start([&done] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      done.push_back(5);
    });
  }
  EXPECT_EQ(done.size(), 6u);
}

}  // namespace foundation_background_job_test
