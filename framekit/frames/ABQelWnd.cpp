/*
 * Ties an axis window's rectangle mode to the region bar owned by the main frame. Entering the
 * mode shows and fills the bar; executing validates the typed bounds, orders them, writes them
 * into the axis and ends the mode. The bar is shared, so a window in the mode saves the texts when
 * deactivated and puts them back when activated. Activation arrives as WM_NCACTIVATE passed on by
 * the child frame.
 */
#include "frames/ABQelWnd.h"

#include <platcore/CWinApp.h>
#include <axes/ABAxis.h>
#include <foundation/Convert.h>

#include "frames/AMDIFrameWnd.h"
#include "frames/FramesRes.h"

IMPLEMENT_DYNCREATE(ABQelWnd, AAxisWnd)

BEGIN_MESSAGE_MAP(ABQelWnd, AAxisWnd)
  ON_WM_NCACTIVATE()
  ON_MESSAGE(WM_AM_MINIMIZE_RESTORE, OnMinimizeRestore)
END_MESSAGE_MAP()

namespace {
enum { kX1, kY1, kX2, kY2, kZ1, kZ2 };
}

ABQelWnd::ABQelWnd() = default;
ABQelWnd::~ABQelWnd() = default;

AMDIFrameWnd* ABQelWnd::MainFrame() { return dynamic_cast<AMDIFrameWnd*>(AfxGetMainWnd()); }

// Null also while the bar's own window does not exist, so callers need only this one test.
ASelRectBar* ABQelWnd::SelRectBar() {
  AMDIFrameWnd* f = MainFrame();
  return f && f->GetSelRectBar().m_hWnd ? &f->GetSelRectBar() : nullptr;
}

void ABQelWnd::showBar(BOOL show, BOOL delay) {
  AMDIFrameWnd* f = MainFrame();
  ASelRectBar* bar = SelRectBar();
  if (f && bar) f->ShowControlBar(bar, show, delay);
}

// The child frame leaves the list before it destroys its hosted window, so an empty list here
// means the last one is closing and the bar has no user left.
BOOL ABQelWnd::DestroyWindow() {
  if (AMDIFrameWnd* f = MainFrame(); f && f->GetChildList().count() == 0) showBar(FALSE, FALSE);
  return AAxisWnd::DestroyWindow();
}

// A floating bar is shown delayed first, gets its captions, and only then is shown at once. The
// bounds are filled in last.
void ABQelWnd::amSelRect() {
  ASelRectBar* bar = SelRectBar();
  const BOOL floating = bar && bar->IsFloating();
  showBar(TRUE, floating);
  SetSelRectInfo();
  if (floating) showBar(TRUE, FALSE);
  SelRectInit();
}

void ABQelWnd::amSelRectAlt() {
  amSelRect();
  AAxisWnd::amSelRectAlt();
}

void ABQelWnd::SetSelRectInfo() {}

void ABQelWnd::SelRectInit() {
  ASelRectBar* bar = SelRectBar();
  if (!m_bActive || !axis || !bar) return;
  bar->SetX1(CString());
  bar->SetX2(CString());
  bar->SetY1(CString());
  bar->SetY2(CString());
  bar->SetZ1(valToStr(axis->getMinMax().z.min));
  bar->SetZ2(valToStr(axis->getMinMax().z.max));
}

void ABQelWnd::GetSelRectData() {
  ASelRectBar* bar = SelRectBar();
  if (!bar) return;
  m_strSel[kX1] = bar->GetX1();
  m_strSel[kY1] = bar->GetY1();
  m_strSel[kX2] = bar->GetX2();
  m_strSel[kY2] = bar->GetY2();
  m_strSel[kZ1] = bar->GetZ1();
  m_strSel[kZ2] = bar->GetZ2();
}

void ABQelWnd::PutSelRectData() {
  ASelRectBar* bar = SelRectBar();
  if (!bar) return;
  bar->SetX1(m_strSel[kX1]);
  bar->SetY1(m_strSel[kY1]);
  bar->SetX2(m_strSel[kX2]);
  bar->SetY2(m_strSel[kY2]);
  bar->SetZ1(m_strSel[kZ1]);
  bar->SetZ2(m_strSel[kZ2]);
}

void ABQelWnd::amSelRectExec(TMinMax& r) {
  if (!axis) return;
  TMinMax& shown = axis->getMinMax();
  shown.x = r.x;
  shown.y = r.y;
  shown.z = r.z;
}

void ABQelWnd::amActivate(int active) {
  if (active == m_bActive) return;
  m_bActive = active;
  if (!inMode()) {
    showBar(FALSE, FALSE);
    return;
  }
  if (!active) {
    GetSelRectData();
    return;
  }
  CFrameWnd* frame = GetParentFrame();
  if (frame && frame->IsIconic()) {
    showBar(TRUE, FALSE);
    return;
  }
  SetSelRectInfo();
  showBar(TRUE, FALSE);
  PutSelRectData();
}

LRESULT ABQelWnd::OnMinimizeRestore(WPARAM wParam, LPARAM) {
  if (!inMode()) return 0;
  if (wParam == 0) {
    AMDIFrameWnd* f = MainFrame();
    if (f && f->GetChildList().count() >= 2) return 0;
    GetSelRectData();
  }
  // Clearing the flag lets amActivate(1) run in full; with the flag still set it would return at
  // its first test.
  m_bActive = 0;
  amActivate(1);
  return 0;
}

BOOL ABQelWnd::OnNcActivate(BOOL active) {
  const BOOL r = (BOOL)Default();
  amActivate(active ? 1 : 0);
  return r;
}

namespace {
// Equal, or not comparable (NaN): such a pair spans nothing.
bool spansNothing(double a, double b) { return !(a < b || a > b); }
void ascending(double& a, double& b) {
  if (a > b) std::swap(a, b);
}
}  // namespace

void ABQelWnd::amExecute() {
  if (inMode()) {
    ASelRectBar* bar = SelRectBar();
    if (!axis || !bar) return;
    double x1, y1, x2, y2, z1, z2;
    // Evaluation stops at the first invalid edit, so that one keeps the focus and the mode stays
    // on.
    if (!bar->IsValidX1(x1) || !bar->IsValidY1(y1) || !bar->IsValidX2(x2) || !bar->IsValidY2(y2) ||
        !bar->IsValidZ1(z1) || !bar->IsValidZ2(z2))
      return;
    // Two empty edits both read as 0 and end here as well. Reversed bounds pass and are swapped
    // below: 5 and 2 become 2 and 5.
    if (spansNothing(x1, x2) || spansNothing(y1, y2) || spansNothing(z1, z2)) return;
    ascending(x1, x2);
    ascending(y1, y2);
    ascending(z1, z2);
    TMinMax r;
    r.x = TMnMx(x1, x2);
    r.y = TMnMx(y1, y2);
    r.z = TMnMx(z1, z2);
    amSelRectExec(r);
    region = CRect(-1, -1, -1, -1);
    if (m_hWnd) InvalidateRect(nullptr, FALSE);
  }
  amCancel();
}

// The mode is tested before the base class cancels it.
void ABQelWnd::amCancel() {
  if (inMode() && m_hWnd) showBar(FALSE, FALSE);
  AAxisWnd::amCancel();
}
