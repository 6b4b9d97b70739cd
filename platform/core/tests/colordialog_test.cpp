// The colour dialog hook: no user interface means cancelled; a worker's dialog is answered on the GUI thread.
#include <gtest/gtest.h>

#include <atomic>

#include "core_test_util.h"
#include "platcore/CWinThread.h"
#include "platcore/backend.h"
#include "platcore/colordialog.h"

namespace {

TEST(ColorDialog, WithoutAHandlerItIsCancelled) {
  // Setting a handler returns the previous one, which is put back at the end so that other tests
  // find it unchanged.
  plat::ColorDialogHandler before = plat::SetColorDialogHandler(nullptr);
  plat::ColorDialogCall call;
  call.initial = RGB(1, 2, 3);
  EXPECT_FALSE(plat::ColorDialog(call));
  plat::SetColorDialogHandler(before);
}

TEST(ColorDialog, AWorkersDialogIsAnsweredByTheGuiThread) {
  HWND keep = makeSpy();
  plat::SetGuiThread(GetCurrentThreadId());
  DWORD answeredOn = 0;
  plat::ColorDialogHandler before = plat::SetColorDialogHandler([&](plat::ColorDialogCall& c) {
    answeredOn = GetCurrentThreadId();
    // Flips all three channels: RGB(255, 0, 0) is 0x0000FF and becomes 0xFFFF00, which is RGB(0,
    // 255, 255), the value expected below.
    c.chosen = c.initial ^ 0xFFFFFF;
    return true;
  });
  struct Args {
    bool ok = false;
    COLORREF chosen = 0;
    std::atomic<bool> done{false};
  } a;
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, [](void* p) -> unsigned {
    auto* x = static_cast<Args*>(p);
    plat::ColorDialogCall call;
    call.initial = RGB(255, 0, 0);
    call.flags = CC_RGBINIT;
    x->ok = plat::ColorDialog(call);
    x->chosen = call.chosen;
    // Stored last: once the pumping thread sees this atomic set, the plain ok and chosen fields
    // written before it are visible too.
    x->done = true;
    return 0;
  }, &a, 0, nullptr);
  // This thread has to keep pumping instead of simply waiting, as the worker's dialog is answered
  // from here.
  EXPECT_TRUE(pumpUntil([&] { return a.done.load(); }));
  WaitForSingleObject(t, 10000);
  CloseHandle(t);
  plat::SetGuiThread(0);
  plat::SetColorDialogHandler(before);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.chosen, RGB(0, 255, 255));
  EXPECT_EQ(answeredOn, GetCurrentThreadId());
  DestroyWindow(keep);
}

}  // namespace
