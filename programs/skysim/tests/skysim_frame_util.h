// A fixture that starts skysim's frame over a profile and catalogues in the test's folder.
#pragma once
#include <strings.h>

#include <fstream>
#include <string>

#include <plattest/GuiTest.h>
#include <platcore/CWinApp.h>
#include <platcore/msgqueue.h>
#include <platgui/CMenu.h>
#include <platgui/CPaintDC.h>

#include "app/CMainFrame.h"
#include "app/CSkysimApp.h"
#include "page1/AMPage1.h"
#include "res/resource.h"

namespace skysimtest {

class FrameTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    AMPage1::catalogueFolder = TempFolder();
    WriteCatalogue();
  }
  void TearDown() override {
    Close();
    AMPage1::catalogueFolder.Empty();
    GuiTest::TearDown();
  }
  // Three ground telescopes (left-handed Y) and one orbiter.
  void WriteCatalogue() {
    std::ofstream f((TempFolder() + "Telescopes.dat").GetString());
    f << "; test catalogue\r\n"
         "1\tEF Effelsberg\t4033947.2\t-486990.5\t4900431.0\t100\t0\t360\t0\t85\t0\r\n"
         "2\tON Onsala\t3370965.9\t-711466.2\t5349664.2\t25\t0\t360\t0\t85\t0\r\n"
         "3\tWB Westerbork\t3828750.7\t-442589.2\t5064921.6\t25\t0\t360\t0\t85\t0\r\n"
         "4\tRO Orbiter\t10000\t0.1\t51.6\t30\t45\t2461388.5\t0\t0\t1\r\n";
    std::ofstream s((TempFolder() + "Sources.dat").GetString());
    s << "; name name2 ra dec\r\n3C84 0316+413 03:19:48.16 41:30:42.1\r\n";
  }
  CString Profile() const { return TempPath("Skysim.ini"); }
  void WriteProfile(const char* text) { std::ofstream(Profile().GetString()) << text; }
  CMainFrame* Start() {
    frame = CSkysimApp::Start(*AfxGetApp(), Profile());
    Pump();
    return frame;
  }
  void Close() {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    frame = nullptr;
    AfxGetApp()->m_pMainWnd = nullptr;
    MSG m;
    while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  static CString Title(HWND h) {
    char buf[512] = {0};
    ::GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  static CString Text(HWND parent, int id) { return Title(::GetDlgItem(parent, id)); }
  // The command of the first item of the frame's "File" menu and of its last one.
  std::pair<UINT, UINT> MenuEnds() const {
    HMENU file = ::GetSubMenu(::GetMenu(frame->m_hWnd), 0);
    int n = 0;
    while (::GetMenuItemID(file, n) != (UINT)-1) ++n;
    return {::GetMenuItemID(file, 0), ::GetMenuItemID(file, n - 1)};
  }
  int VisibleBar() {
    int shown = -1;
    for (int k = 0; k < 3; ++k)
      if (frame->ToolBar(k).IsVisible()) shown = shown < 0 ? k : 9;
    return shown;
  }
  AMPage1& Page1() { return frame->pagesWnd.page1; }

  CMainFrame* frame = nullptr;
};

// Fails the test for each one-line text label of dlg (shown with the dialog) that is narrower than its text.
inline void ExpectStaticTextsFit(HWND dlg, const char* name) {
  for (HWND c = ::GetWindow(dlg, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    char cls[32] = {};
    ::GetClassName(c, cls, sizeof cls);
    if (strcasecmp(cls, "static") != 0 || !(::GetWindowLong(c, GWL_STYLE) & WS_VISIBLE)) continue;
    CWnd* label = CWnd::FromHandle(c);
    CString text;
    label->GetWindowText(text);
    text.TrimRight();  // a trailing blank shows nothing
    if (text.IsEmpty() || text.Find('\n') >= 0) continue;
    CClientDC dc(label);
    HGDIOBJ font = (HGDIOBJ)label->SendMessage(WM_GETFONT);
    HGDIOBJ old = dc.SelectObject(font ? font : GetStockObject(DEFAULT_GUI_FONT));
    const CSize need = dc.GetTextExtent(text);
    dc.SelectObject(old);
    CRect r;
    label->GetClientRect(&r);
    if (r.Height() >= 2 * need.cy) continue;  // room to wrap
    EXPECT_LE(need.cx, r.Width()) << name << ": label " << ::GetDlgCtrlID(c) << " \"" << text << "\" is cut";
  }
}

}  // namespace skysimtest
