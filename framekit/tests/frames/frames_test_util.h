// Helpers of the frame tests: a main frame with the region bar and a Window menu, child frames opened as the
// programs open them, and a map-like axis window on a colour map.
#pragma once
#include <QImage>
#include <QString>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <axes/A2_3DAxis.h>
#include <axes/ABMapGraph.h>
#include <colour/APalette.h>
#include <foundation/AMatrix.h>
#include <foundation/Convert.h>
#include <platgui/CMenu.h>
#include <platgui/drawing.h>
#include <plattest/GuiTest.h>

#include "frames/ABQelWnd.h"
#include "frames/AMDIChildFrame.h"
#include "frames/AMDIFrameWnd.h"
#include "frames/FramesRes.h"

namespace framestest {

constexpr UINT kMainFrameRes = 12950;  // menu and title of the test's main frame
constexpr UINT kToolBarRes = 12951;    // three 16 x 15 buttons with two separators between them

// Saves a picture into FRAMEKIT_SHOTS when that is set (the notes' screenshots); true when saved or not asked.
inline bool SaveShot(const QImage& img, const char* name) {
  const char* dir = std::getenv("FRAMEKIT_SHOTS");
  if (!dir || !*dir) return true;
  return img.save(QString::fromUtf8(dir) + "/" + QString::fromUtf8(name));
}

inline TMinMax rangeOf(double x0, double x1, double y0, double y1, double z0 = 0, double z1 = 1) {
  TMinMax r;
  r.x = TMnMx(x0, x1);
  r.y = TMnMx(y0, y1);
  r.z = TMnMx(z0, z1);
  return r;
}

class TestMainFrame : public AMDIFrameWnd {
public:
  int firsts = 0, lasts = 0;
  void AddFirstWnd() override {
    ++firsts;
    AMDIFrameWnd::AddFirstWnd();
  }
  void DeleteLastWnd() override {
    ++lasts;
    AMDIFrameWnd::DeleteLastWnd();
  }
  using AMDIFrameWnd::m_ChildList;
  using AMDIFrameWnd::m_wndSelRectBar;

protected:
  int OnCreate(LPCREATESTRUCT cs) {
    if (AMDIFrameWnd::OnCreate(cs) == -1) return -1;
    return CreateSelRectBar() ? 0 : -1;
  }
  void PostNcDestroy() override {}  // lives on the test's stack
  DECLARE_MESSAGE_MAP()
};

// A map window: an axis window over a colour map whose value rises from the left bottom to the right top.
class MapWnd : public ABQelWnd {
public:
  explicit MapWnd(TMinMax r, int cells = 16) : range(r) {
    m.reSize((unsigned)cells, (unsigned)cells);
    for (int i = 0; i < cells; ++i)
      for (int j = 0; j < cells; ++j) m((unsigned)i, (unsigned)j) = (float)(r.z.min + (r.z.max - r.z.min) * (i + j) / (2.0 * (cells - 1)));
    auto* a = new A2_3DAxis(1, 1, &range, 0);
    auto* g = new AColorsGraph(a, 0);
    TMinMax cellRange = rangeOf(r.x.min, r.x.max, r.y.min, r.y.max, r.z.min, r.z.max);
    g->SetParameters(&m, cellRange);
    SetAxis(a);
  }
  void SetSelRectInfo() override {
    ++infos;
    if (ASelRectBar* bar = SelRectBar()) {
      bar->SetX1Info("X min");
      bar->SetX2Info("X max");
      bar->SetY1Info("Y min");
      bar->SetY2Info("Y max");
      bar->SetZ1Info("Level min");
      bar->SetZ2Info("Level max");
    }
  }
  int GetAWindowType() override { return 21; }
  int infos = 0;
  TMinMax range;
  AMatrix<float> m;
  using ABQelWnd::region;
};

// The main frame made as a program makes it, the application's main window while it lives.
class FramesTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(frame.LoadFrame(kMainFrameRes, WS_OVERLAPPEDWINDOW));
    frame.SetWindowPos(nullptr, 0, 0, 900, 640, SWP_NOZORDER);
    frame.ShowWindow(SW_SHOW);
    AfxGetApp()->m_pMainWnd = &frame;
    Pump();
  }
  void TearDown() override {
    if (frame.m_hWnd) frame.DestroyWindow();
    AfxGetApp()->m_pMainWnd = nullptr;
    GuiTest::TearDown();
  }

  // A child frame with the title (hosting wnd, when given), created with the frame's style for new children.
  AMDIChildFrame* Open(const char* title, ABWindow* wnd = nullptr) {
    auto* f = new AMDIChildFrame;
    f->SetChild(wnd);
    if (!f->Create(nullptr, title, frame.GetNewChildStyle(), CFrameWnd::rectDefault, &frame)) return nullptr;
    Pump();
    return f;
  }
  static std::string TitleOf(CWnd* w) {
    CString t;
    w->GetWindowText(t);
    return (const char*)t;
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> v;
    for (int i = 0; i < frame.m_ChildList.count(); ++i) v.push_back(TitleOf(frame.m_ChildList(i)));
    return v;
  }
  void Close(CWnd* f) {
    f->SendMessage(WM_CLOSE);
    Pump();
  }

  TestMainFrame frame;
};

}  // namespace framestest
