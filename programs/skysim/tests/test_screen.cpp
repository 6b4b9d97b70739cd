// skysim's frame is wider than the default offscreen screen (800 x 800), which keeps it at the screen's width and
// cuts its page: the tests run offscreen on a screen of 1600 x 1000, as under the X server of the screen tests.
#include <cstdlib>
#include <cstring>

namespace test_screen {

const bool kScreenSet = [] {
  const char* p = std::getenv("QT_QPA_PLATFORM");
  if (!p || !*p || std::strcmp(p, "offscreen") == 0)
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" SUITE_TESTDATA "/skysim/screen.json", 1);
  return true;
}();

}  // namespace test_screen
