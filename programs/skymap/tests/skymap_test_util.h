// The fixture of skymap's tests: the main frame as the program makes it, on the test's profile, and a ZID file
// with two sources and two frequency setups.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include <plattest/GuiTest.h>

#include <platcore/CWinApp.h>
#include <platgui/winapi.h>

#include "CMainFrame.h"
#include "CSkymapApp.h"
#include "res/resource.h"
#include "zid_sim.h"

namespace skymaptest {

class SkymapTest : public plat::test::GuiTest {
protected:
  void TearDown() override {
    Close();
    GuiTest::TearDown();
  }

  CMainFrame* Start() {
    frame_ = CSkymapApp::CreateMainFrame(SW_SHOW);
    Pump();
    return frame_;
  }
  // Closes the frame as the user does (its settings and bar state are saved). It stops being the main window
  // first, so that it posts no quit message that would end the next test's modal loops.
  void Close() {
    if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
    if (frame_ && ::IsWindow(frame_->m_hWnd)) {
      frame_->SendMessage(WM_CLOSE);
      Pump();
    }
    frame_ = nullptr;
  }

  // Sources "3C345   " (number 1, setups 1 and 2) and "SRC-2" (number 2, setup 2), in this order.
  std::string WriteFixture(const char* name = "two.zid") {
    std::string path = TempPath(name).str();
    zidsim::Observation obs;
    obs.setups = 2;
    obs.name = "3C345   ";
    obs.runs = {{1, 1, 30}, {1, 2, 30}, {2, 2, 30}};
    EXPECT_EQ(zidsim::writeZID(path, obs), 1);
    return path;
  }

  static std::string ComboText(CComboBox& c, int i) {
    CString s;
    if (i >= 0 && i < c.GetCount()) c.GetLBText(i, s);
    return s.str();
  }
  static std::string TitleOf(CWnd* w) {
    CString s;
    w->GetWindowText(s);
    return s.str();
  }

  CMainFrame* frame_ = nullptr;
};

}  // namespace skymaptest
