// Cancel (or the close box) pressed a set time after a work dialog opens, for the tests of every program whose
// work runs behind one. The press comes from a timer of the dialog's own loop; a worker that starts first is held
// before its work until the press has arrived, so that a loaded machine cannot turn the order round. The code of
// every work dialog that ran is kept.
//
//   for (int ms : worktest::kCancelTimes) {
//     worktest::CancelAt press(ms);
//     RunTheTask();
//     EXPECT_EQ(press.codes, std::vector<INT_PTR>{IDCANCEL});
//   }
#pragma once
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <platgui/winapi.h>

#include "interaction/dialogs/AThreadDialog.h"

namespace worktest {

// The moments of the presses after the dialog opens, in ms: before the worker's start at 100 ms and after it.
inline constexpr int kCancelTimes[] = {0, 30, 99, 101};

// Rounds of those presses a test makes: PLAT_CANCEL_ROUNDS when set (to measure a press's chances), else 1.
inline int Rounds() {
  const char* n = std::getenv("PLAT_CANCEL_ROUNDS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 1;
}

class CancelAt {
public:
  // ms after the first work dialog opens (the first that which accepts, when given), Cancel (or the close box)
  // is pressed in it. With PLAT_CANCEL_UNHELD set, the worker is never held (to measure a real press's chances).
  explicit CancelAt(int ms, bool closeBox = false, std::function<bool(AThreadDialog&)> which = nullptr) {
    const bool hold = !std::getenv("PLAT_CANCEL_UNHELD");
    AThreadDialog::testHooks.opened = [this, ms, closeBox, which](AThreadDialog& d) {
      if (target_ || (which && !which(d))) return;
      target_ = &d;
      HWND h = d.m_hWnd;
      auto press = [this, h, closeBox] {
        if (IsWindow(h)) {
          if (closeBox) SendMessage(h, WM_CLOSE, 0, 0);
          else SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(h, IDCANCEL));
          pressed_ = true;
        }
        done_ = true;
      };
      QTimer::singleShot(ms, &context_, press);
    };
    AThreadDialog::testHooks.beforeWork = [this, hold](AThreadDialog& d) {
      if (!hold || &d != target_) return;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!done_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    AThreadDialog::testHooks.ended = [this](AThreadDialog&, INT_PTR code) { codes.push_back(code); };
  }
  ~CancelAt() { AThreadDialog::testHooks = {}; }
  CancelAt(const CancelAt&) = delete;
  CancelAt& operator=(const CancelAt&) = delete;

  // The press reached the open dialog.
  bool Pressed() const { return pressed_; }

  std::vector<INT_PTR> codes;  // of each work dialog that DoModal ran, in order

private:
  QObject context_;  // ends a press still due with the object
  AThreadDialog* target_ = nullptr;
  std::atomic<bool> pressed_{false};
  std::atomic<bool> done_{false};
};

}  // namespace worktest
