// Helpers for the window tests: the backend started, a pane that records its messages and paints one colour,
// and pumping with a deadline.
#pragma once
#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <vector>

#include "platcore/UiScript.h"
#include "platgui/framework.h"
#include "platgui/qtbridge.h"

// Runs the message loop for the tests and records what a pane receives. PumpFor and PumpPending
// dispatch queued messages, which reach RecordingPane::WindowProc; it logs each one and passes it
// on to the message map, where OnPaint fills the client area. Tests then read the log through
// with().
inline bool PumpFor(const std::function<bool()>& done, DWORD ms = 5000) {
  DWORD end = GetTickCount() + ms;
  MSG m;
  for (;;) {
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
      if (done()) return true;
    }
    if (done()) return true;
    if (GetTickCount() >= end) return false;
    // Waking after 20 ms at the latest rechecks conditions and the deadline even when no message
    // comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

inline void PumpPending() {
  MSG m;
  // The limit ends the loop even if handlers keep posting messages.
  for (int i = 0; i < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

class RecordingPane : public CWnd {
public:
  struct Rec {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
  };
  std::vector<Rec> log;
  COLORREF fill = RGB(0, 0, 255);
  int paints = 0;

  BOOL CreatePane(DWORD style, const RECT& r, CWnd* parent = nullptr, DWORD exStyle = 0) {
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return CreateEx(exStyle, cls, "pane", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    parent ? parent->m_hWnd : nullptr, (HMENU)(UINT_PTR)(parent ? 7 : 0));
  }
  std::vector<Rec> with(UINT msg) const {
    std::vector<Rec> out;
    for (auto& r : log)
      if (r.msg == msg) out.push_back(r);
    return out;
  }

protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    log.push_back(Rec{msg, wp, lp});
    return CWnd::WindowProc(msg, wp, lp);
  }
  afx_msg void OnPaint() {
    // CPaintDC validates the update region; without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, fill);
    ++paints;
  }
  DECLARE_MESSAGE_MAP()
};

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(plat::StartGui()); }
  plat::UiScript script;
};
