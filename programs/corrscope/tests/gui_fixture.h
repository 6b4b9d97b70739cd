// The pieces the dialog and frame tests share: a control's text, a dialog run with a body inside it, and the
// main frame that each test closes again.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <platcore/CWinApp.h>
#include <platgui/CDialog.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "CCorrscopeApp.h"
#include "CMainFrame.h"

namespace gui_fixture {

inline std::string Text(HWND h, int id) {
  char buf[512] = {0};
  GetDlgItemText(h, id, buf, sizeof buf);
  return buf;
}

class DialogTest : public plat::test::GuiTest {
protected:
  // Runs the dialog of template id with fn inside it, ending it with IDCANCEL + 100 when fn leaves it open;
  // returns the dialog's code.
  int Run(CDialog& dlg, UINT id, const std::function<void(HWND)>& fn) {
    bool ran = false;
    OnNextDialog(id, [&](HWND h) {
      ran = true;
      Pump();
      fn(h);
      Pump();
      if (IsWindow(h) && plat::IsInModalLoop(h)) plat::EndModalLoop(h, IDCANCEL + 100);
    });
    const int code = (int)dlg.DoModal();
    EXPECT_TRUE(ran);
    return code;
  }
  void Press(HWND h, int id) { ::SendMessage(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)FindById(h, id)); }
};

class FrameTest : public plat::test::GuiTest {
protected:
  void TearDown() override {
    Close();
    GuiTest::TearDown();
  }
  CMainFrame* Start() {
    frame_ = CCorrscopeApp::CreateMainFrame(SW_SHOW);
    Pump();
    return frame_;
  }
  void Close() {
    if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
    if (frame_ && ::IsWindow(frame_->m_hWnd)) {
      frame_->SendMessage(WM_CLOSE);
      Pump();
    }
    frame_ = nullptr;
  }
  CMainFrame* frame_ = nullptr;
};

}  // namespace gui_fixture
