/*
 * Checks that positions within a range of 250 reach the bar as whole percentages, each once: 125
 * sends 50, 125.4 is 50.16 and sends nothing, 250 sends 100.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../../../basecore/tests/progress_spy.h"
#include "windows/AProgress.h"

namespace windows_progress_test {

TEST(AProgress, SendsEachPercentageOnce) {
  spy::Bar bar;
  AProgress p(&bar, 250.0);
  EXPECT_EQ(bar.ranges(), (std::vector<std::pair<int, int>>{{0, 100}}));
  p.SetPos(125);
  p.SetPos(125.4);
  p.SetPos(250);
  EXPECT_EQ(bar.positions(), (std::vector<int>{50, 100}));

  AProgress none(nullptr, 10);
  none.SetPos(5);  // no control: nothing to send, no crash
  AProgress zero(nullptr, 0);
  zero.SetPos(1);
}

}  // namespace windows_progress_test
