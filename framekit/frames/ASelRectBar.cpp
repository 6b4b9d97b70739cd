/*
 * Reads, writes and checks six edits by control id, and hides or shows whole columns. The named
 * accessors all go through a few helpers that tolerate a bar without a window. The full width is
 * recorded once at creation, and each later width is computed from it, so repeated hiding and
 * showing does not add up.
 */
#include "frames/ASelRectBar.h"

#include <platcore/CWinApp.h>
#include <cstdlib>

#include <platgui/CFrameWnd.h>

#include "frames/FramesRes.h"

IMPLEMENT_DYNAMIC(ASelRectBar, CDialogBar)

BEGIN_MESSAGE_MAP(ASelRectBar, CDialogBar)
  ON_WM_CREATE()
END_MESSAGE_MAP()

ASelRectBar::ASelRectBar() = default;
ASelRectBar::~ASelRectBar() = default;

// Recorded before any column can be hidden; relayout subtracts from this width.
int ASelRectBar::OnCreate(LPCREATESTRUCT cs) {
  if (CDialogBar::OnCreate(cs) == -1) return -1;
  GetWindowRect(&m_rcFull);
  return 0;
}

void ASelRectBar::setText(UINT id, const CString& s) {
  if (m_hWnd) SetDlgItemText((int)id, s);
}

// Without a window the text is empty, which IsValidStr accepts as 0.
CString ASelRectBar::getText(UINT id) {
  CString s;
  if (m_hWnd) GetDlgItemText((int)id, s);
  return s;
}

void ASelRectBar::SetX1(const CString& s) { setText(IDC_SELRECT_X1, s); }
void ASelRectBar::SetY1(const CString& s) { setText(IDC_SELRECT_Y1, s); }
void ASelRectBar::SetX2(const CString& s) { setText(IDC_SELRECT_X2, s); }
void ASelRectBar::SetY2(const CString& s) { setText(IDC_SELRECT_Y2, s); }
void ASelRectBar::SetZ1(const CString& s) { setText(IDC_SELRECT_Z1, s); }
void ASelRectBar::SetZ2(const CString& s) { setText(IDC_SELRECT_Z2, s); }
void ASelRectBar::SetX1Info(const CString& s) { setText(IDC_SELRECT_X1_INFO, s); }
void ASelRectBar::SetY1Info(const CString& s) { setText(IDC_SELRECT_Y1_INFO, s); }
void ASelRectBar::SetX2Info(const CString& s) { setText(IDC_SELRECT_X2_INFO, s); }
void ASelRectBar::SetY2Info(const CString& s) { setText(IDC_SELRECT_Y2_INFO, s); }
void ASelRectBar::SetZ1Info(const CString& s) { setText(IDC_SELRECT_Z1_INFO, s); }
void ASelRectBar::SetZ2Info(const CString& s) { setText(IDC_SELRECT_Z2_INFO, s); }
CString ASelRectBar::GetX1() { return getText(IDC_SELRECT_X1); }
CString ASelRectBar::GetY1() { return getText(IDC_SELRECT_Y1); }
CString ASelRectBar::GetX2() { return getText(IDC_SELRECT_X2); }
CString ASelRectBar::GetY2() { return getText(IDC_SELRECT_Y2); }
CString ASelRectBar::GetZ1() { return getText(IDC_SELRECT_Z1); }
CString ASelRectBar::GetZ2() { return getText(IDC_SELRECT_Z2); }
int ASelRectBar::IsValidX1(double& v) { return IsValidStr(v, IDC_SELRECT_X1); }
int ASelRectBar::IsValidY1(double& v) { return IsValidStr(v, IDC_SELRECT_Y1); }
int ASelRectBar::IsValidX2(double& v) { return IsValidStr(v, IDC_SELRECT_X2); }
int ASelRectBar::IsValidY2(double& v) { return IsValidStr(v, IDC_SELRECT_Y2); }
int ASelRectBar::IsValidZ1(double& v) { return IsValidStr(v, IDC_SELRECT_Z1); }
int ASelRectBar::IsValidZ2(double& v) { return IsValidStr(v, IDC_SELRECT_Z2); }

// The whole text must be a number: leading blanks pass, anything after the number fails; empty reads as 0.
int ASelRectBar::IsValidStr(double& v, UINT id) {
  const CString text = getText(id);
  if (text.IsEmpty()) {
    v = 0;
    return 1;
  }
  const char* s = text;
  char* end = nullptr;
  // strtod also takes forms such as "1e3", "inf" and "nan", so a caller must cope with values that
  // are not finite; ABQelWnd rejects NaN when it compares the bounds. The decimal sign follows the
  // C locale.
  const double d = std::strtod(s, &end);
  if (end != s && *end == '\0') {
    v = d;
    return 1;
  }
  // Selects the whole text and moves the focus there, so the user can type over the mistake. The
  // caller's value stays untouched.
  if (CWnd* edit = m_hWnd ? GetDlgItem((int)id) : nullptr) {
    edit->SendMessage(EM_SETSEL, 0, (LPARAM)-1);
    edit->SendMessage(EM_SCROLLCARET, 0, 0);
    edit->SetFocus();
  }
  return 0;
}

// Ids without a control are skipped.
void ASelRectBar::showItems(std::initializer_list<UINT> ids, int on) {
  for (UINT id : ids)
    if (CWnd* w = GetDlgItem((int)id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// In screen coordinates, so only differences between two results are useful. Hidden controls keep
// their place and can still be measured; a missing one gives 0.
int ASelRectBar::rightOf(UINT id) {
  CRect r(0, 0, 0, 0);
  if (CWnd* w = GetDlgItem((int)id)) w->GetWindowRect(&r);
  return r.right;
}

// Only the default width changes; the main frame's layout then applies it. If the main window is
// no CFrameWnd, the width is stored but no layout runs.
void ASelRectBar::relayout(int narrowBy) {
  m_sizeDefault.cx = m_rcFull.Width() - narrowBy;
  if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->RecalcLayout(TRUE);
}

void ASelRectBar::EnableZ(int on) {
  m_bYShown = 1;
  if (on == m_bZShown || !m_hWnd) return;
  m_bZShown = on;
  showItems({IDC_SELRECT_Y1, IDC_SELRECT_Y2, IDC_SELRECT_Y1_INFO, IDC_SELRECT_Y2_INFO}, 1);
  showItems({IDC_SELRECT_Z1, IDC_SELRECT_Z2, IDC_SELRECT_Z1_INFO, IDC_SELRECT_Z2_INFO}, on);
  // The distance between the right edges of two neighbouring columns is the width of one column:
  // with edges at 300 and 200 the bar gets 100 narrower. Showing the column brings back the full
  // width.
  relayout(on ? 0 : rightOf(IDC_SELRECT_Z1) - rightOf(IDC_SELRECT_Y1));
}

void ASelRectBar::EnableY(int on) {
  m_bZShown = 1;
  if (on == m_bYShown || !m_hWnd) return;
  m_bYShown = on;
  showItems({IDC_SELRECT_Y1, IDC_SELRECT_Y2, IDC_SELRECT_Y1_INFO, IDC_SELRECT_Y2_INFO, IDC_SELRECT_Z1, IDC_SELRECT_Z2,
             IDC_SELRECT_Z1_INFO, IDC_SELRECT_Z2_INFO},
            on);
  // Measured from X to Z, this covers two columns: edges at 300 and 100 take off 200.
  relayout(on ? 0 : rightOf(IDC_SELRECT_Z1) - rightOf(IDC_SELRECT_X1));
}
