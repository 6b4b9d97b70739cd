// Helpers of the window-set printing tests: the suite's MDI main frame with child frames that host panes of one colour,
// each recording where it was printed, and the list of those frames.
#pragma once
#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <platgui/CBrush.h>
#include <platgui/CDC.h>
#include <platgui/CMDIFrameWnd.h>
#include <platgui/resources.h>
#include <plattest/DialogChecks.h>
#include <plattest/GuiTest.h>
#include <windows/ABWindow.h>

#include "frames/AChildWndList.h"
#include "frames/AMDIChildFrame.h"
#include "frames/AMDIFrameWnd.h"
#include "print/AMDIPrintOut.h"

namespace mdiprint {

constexpr UINT kFrameRes = 12990;
constexpr DWORD kJobGuardMs = 60000;  // a job's dialogs stay until its worker reports

// A pane that fills its client and its printed area with one colour.
class ColourPane : public ABWindow {
public:
  explicit ColourPane(COLORREF c) : colour(c) {}
  COLORREF colour;
  void DrawWindow(CDC& dc, CRect& client, CRect&) override { dc.FillSolidRect(&client, colour); }
  void PrintWindow(CDC& dc, CRect& area, int page) override {
    {
      std::lock_guard<std::mutex> g(m);
      printed.push_back(area);
      pages.push_back(page);
    }
    dc.FillSolidRect(&area, colour);
  }
  std::vector<CRect> Printed() {
    std::lock_guard<std::mutex> g(m);
    return printed;
  }

private:
  std::mutex m;
  std::vector<CRect> printed;
  std::vector<int> pages;
};

class MainFrame : public AMDIFrameWnd {
protected:
  void PostNcDestroy() override {}
};

// The main frame with child frames titled and coloured as asked, listed in opening order.
struct Mdi {
  MainFrame frame;
  AChildWndList& list = frame.GetChildList();  // filled by the frames as they open
  std::vector<AMDIChildFrame*> frames;
  std::vector<ColourPane*> panes;

  // host(i), when given, makes the window of child i in place of a colour pane.
  bool Make(plat::test::GuiTest& t, const std::vector<std::pair<const char*, COLORREF>>& children,
            const std::function<ABWindow*(int)>& host = nullptr) {
    if (!frame.LoadFrame(kFrameRes, WS_OVERLAPPEDWINDOW)) return false;
    frame.SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER);
    frame.ShowWindow(SW_SHOW);
    AfxGetApp()->m_pMainWnd = &frame;
    for (auto& [title, colour] : children) {
      auto* child = new AMDIChildFrame;
      ColourPane* pane = host ? nullptr : new ColourPane(colour);
      child->SetChild(host ? host((int)frames.size()) : pane);
      if (!child->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, &frame))
        return false;
      frames.push_back(child);
      panes.push_back(pane);
    }
    t.Pump();
    return true;
  }
  ~Mdi() {
    AfxGetApp()->m_pMainWnd = nullptr;
    if (frame.m_hWnd) frame.DestroyWindow();
  }
};

inline void Press(HWND dlg, int id) {
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg, id));
}

using plat::test::ListBoxLines;

class MdiPrintTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = kJobGuardMs;
  }
};

}  // namespace mdiprint
