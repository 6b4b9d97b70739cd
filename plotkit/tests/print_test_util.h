// Helpers of the printing tests: a pane with pages that records how it is printed, and a main window.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <platcore/CWinApp.h>
#include <platgui/framework.h>
#include <plattest/GuiTest.h>

#include "axes/A2DAxis.h"
#include "axes/AGraph.h"
#include "print/APrinter.h"
#include "windows/AAxisWnd.h"
#include "windows/ABWindow.h"

namespace printtest {

// The modal guard of the printing tests: a job's dialogs stay until its worker reports, which a loaded machine
// may take a while to do.
constexpr DWORD kJobGuardMs = 60000;

// A pane of a fixed number of pages (or a number that depends on the paper's height) that draws a frame on each
// page and records every page it was asked for.
class PagedPane : public ABWindow {
public:
  struct Printed {
    int page;
    CRect area;        // as given (logical units)
    CRect deviceArea;  // the same in device pixels
    DWORD thread;
    bool mainEnabled;
    int abortFlag;
  };

  int pages = 5;
  int pagesLandscape = -1;  // >= 0: the page count when the paper is less than 250 mm high
  CString subscript = "Figure %d of the pane";
  CWnd* mainWnd = nullptr;
  std::function<void(int page)> onPage;  // runs inside PrintWindow (on the printing thread)

  BOOL Make(CWnd* parent) {
    return CreateEx(0, nullptr, "pane", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, parent->m_hWnd, (HMENU)1);
  }
  int GetPages(HDC printer) override {
    if (pagesLandscape >= 0 && printer && ::GetDeviceCaps(printer, VERTSIZE) < 250) return pagesLandscape;
    return pages;
  }
  CString GetSubscript() override { return subscript; }
  void PrintWindow(CDC& dc, CRect& area, int page) override {
    CRect dev = area;
    dc.LPtoDP(&dev);
    {
      std::lock_guard<std::mutex> g(m);
      printed.push_back(Printed{page, area, dev, GetCurrentThreadId(),
                                mainWnd && ::IsWindowEnabled(mainWnd->m_hWnd) != FALSE, *GetAPrinterAbort()});
    }
    dc.Rectangle(&area);
    if (onPage) onPage(page);
  }
  std::vector<Printed> Pages() {
    std::lock_guard<std::mutex> g(m);
    return printed;
  }
  std::vector<int> PageNumbers() {
    std::vector<int> out;
    for (const Printed& p : Pages()) out.push_back(p.page);
    return out;
  }

private:
  std::mutex m;
  std::vector<Printed> printed;
};

// The application's main window for a test, with the pane in it.
class MainWindow {
public:
  MainWindow() {
    wnd.CreateEx(0, AfxRegisterWndClass(0), "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    AfxGetApp()->m_pMainWnd = &wnd;
    pane.mainWnd = &wnd;
    pane.Make(&wnd);
  }
  ~MainWindow() {
    AfxGetApp()->m_pMainWnd = nullptr;
    if (pane.m_hWnd) pane.DestroyWindow();
    if (wnd.m_hWnd) wnd.DestroyWindow();
  }
  CWnd wnd;
  PagedPane pane;
};

// Window tests of printing: the main window with its pane, and a modal guard as long as a job.
class PrintTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = kJobGuardMs;
    main = std::make_unique<MainWindow>();
  }
  void TearDown() override {
    main.reset();
    GuiTest::TearDown();
  }
  std::unique_ptr<MainWindow> main;
};

// An axis window with a damped sine curve over a day, a child of parent.
inline bool MakeAxisPane(AAxisWnd& wnd, CWnd& parent) {
  if (!wnd.CreateEx(0, nullptr, "axis", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, parent.m_hWnd, nullptr)) return false;
  TMinMax r;
  r.x = TMnMx(0, 24);
  r.y = TMnMx(-1.5, 1.5);
  auto* axis = new A2DAxis(1, 1, &r, 0);
  axis->setNameOX("Time [hours]");
  axis->setNameOY("Amplitude [Jy]");
  auto* y = new double[97];
  for (int i = 0; i < 97; ++i) y[i] = std::sin(i * 0.25) * std::exp(-i / 80.0);
  new AGraphYLine(axis, y, 97, nullptr, 0, 0, 0.25, 1, 0, 0);
  wnd.SetAxis(axis);
  return true;
}

}  // namespace printtest
