// The leak check of the sanitizer build sees leaks made under Qt's own calls (a timer here): Qt's leaks are
// suppressed by their functions, not by the library on the stack.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace leak_check_test {
#define SUITE_LEAK_CHECK 1
#endif

namespace {

#ifdef SUITE_LEAK_CHECK
// The block's address, inverted: the leak check does not take it for a pointer.
volatile uintptr_t hidden = 0;

__attribute__((noinline)) void leakUnderTimer() {
  hidden = ~reinterpret_cast<uintptr_t>(new char[48]);
}

// Overwrites the stack the timer ran on, so that no stale copy of the address stays there.
__attribute__((noinline)) void clearStack() {
  volatile char area[64 * 1024];
  std::memset(const_cast<char*>(area), 0, sizeof area);
}
#endif

TEST(LeakCheck, ALeakUnderAQtTimerIsReported) {
#ifndef SUITE_LEAK_CHECK
  GTEST_SKIP() << "not a sanitizer build";
#else
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the set-up leaks outside the suppressions";
  QTimer::singleShot(0, [] { leakUnderTimer(); });
  QElapsedTimer clock;
  clock.start();
  while (!hidden && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_NE(hidden, 0u);
  clearStack();
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 1) << "the leak was suppressed";
  delete[] reinterpret_cast<char*>(~hidden);
  hidden = 0;
  clearStack();
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace

}  // namespace leak_check_test
