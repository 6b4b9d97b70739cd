/*
 * Links a line editor to the colour operator of an axis. SetAxisWindow fetches the operator and
 * the pictures, saves a copy of the operator and loads its play function into the editor. From
 * then on each SendAboutChange writes the points back, rebuilds the map and redraws the pictures
 * through it. The dialog around it places itself near the axis window and moves its controls when
 * its size changes.
 */
#include "windows/APlayColorWnd.h"

#include <cstdlib>

#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "axes/A2_3DAxis.h"
#include "colour/ADIBase.h"
#include "windows/AAxisWnd.h"

namespace {
// Null results for a missing window as well as for an axis of another kind, so the callers need
// just one test.
A2_3DAxis* axisOf(AAxisWnd* wnd) { return wnd ? dynamic_cast<A2_3DAxis*>(wnd->GetAxis()) : nullptr; }
}  // namespace

// ---- APlayColorWnd

APlayColorWnd::~APlayColorWnd() {
  if (!bitmaps) return;
  // The window owns the pictures as well as the array holding them, so both are deleted; colorOp
  // is only borrowed.
  for (int i = 0; i < bitmaps->count(); ++i) delete (*bitmaps)(i);
  delete bitmaps;
}

void APlayColorWnd::SetAxisWindow(AAxisWnd* wnd) {
  axisWnd = wnd;
  A2_3DAxis* axis = axisOf(wnd);
  if (bitmaps) {
    for (int i = 0; i < bitmaps->count(); ++i) delete (*bitmaps)(i);
    delete bitmaps;
  }
  // Without a suitable axis an empty array takes the place of the pictures, and a null colorOp
  // turns the later calls into no-ops.
  bitmaps = axis ? axis->LoadDIBs() : new AArray<ADIBase*>(0, 0, 256);
  colorOp = axis ? axis->GetColorOP() : nullptr;
  if (!colorOp) return;
  // The copy must be taken before any edit reaches the operator. SetFunc does not call
  // SendAboutChange, so binding alone changes no colours.
  savedColorOp = *colorOp;
  SetFunc(colorOp->GetPlayFunc(), colorOp->GetPlayFuncPts());
}

void APlayColorWnd::RestoreColors() {
  if (colorOp) *colorOp = savedColorOp;
}

void APlayColorWnd::SendAboutChange(int) {
  if (!colorOp) return;
  // The order matters: the map is built from the function just set, and the redraw reads the new
  // map.
  colorOp->SetPlayFunc(points, count);
  colorOp->ConstructfnPlayMap();
  RedrawBitmaps();
}

void APlayColorWnd::RedrawBitmaps() {
  A2_3DAxis* axis = axisOf(axisWnd);
  if (!axis || !colorOp || !axisWnd->m_hWnd || !bitmaps) return;
  CClientDC dc(axisWnd);
  axis->setDc(&dc);
  HPALETTE old = axis->BeginPalette();
  for (int i = 0; i < bitmaps->count(); ++i)
    (*bitmaps)(i)->DrawPalIndex(dc, colorOp->GetPlayMap(), AAxisColorOP::kMaxColors);
  axis->EndPalette(old);
  // The axis holds a pointer to the local dc, so it has to be cleared before dc is destroyed on
  // return.
  axis->setDc(nullptr);
}

// ---- APlayColorDlg

BEGIN_MESSAGE_MAP(APlayColorDlg, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void APlayColorDlg::SetAxisWindow(AAxisWnd* wnd) {
  axisWnd = wnd;
  playWnd.SetAxisWindow(wnd);
}

CPoint APlayColorDlg::Placement(const CRect& a, int h, const CRect& work) {
  // With top 50, bottom 400, height 200 and a work area 1000 high, y is -150. Below, the dialog
  // would end at 600, well within the area, so y becomes 400. If it would pass the lower edge, it
  // is moved up to end there.
  int y = a.top - h;
  if (y < 0) {
    // no room above the axis area: below it, kept within the work area
    if ((a.bottom + h) - work.Height() < std::abs(y)) y = a.bottom + h > work.bottom ? work.bottom - h : a.bottom;
  }
  // Negative coordinates become 0, so the dialog never starts left of or above the screen origin.
  return CPoint(a.left > 0 ? a.left : 0, y > 0 ? y : 0);
}

BOOL APlayColorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SendDlgItemMessage(m_hWnd, IDOK, BM_SETIMAGE, IMAGE_ICON, (LPARAM)LoadIcon(nullptr, MAKEINTRESOURCE(IDI_PLAY_OK)));
  ::SendDlgItemMessage(m_hWnd, IDCANCEL, BM_SETIMAGE, IMAGE_ICON,
                     (LPARAM)LoadIcon(nullptr, MAKEINTRESOURCE(IDI_PLAY_CANCEL)));
  playWnd.UpDateControl("", this, IDC_PLAY_LINE, WS_BORDER);

  CRect self;
  GetWindowRect(&self);
  if (axisWnd && axisWnd->m_hWnd) {
    CRect a;
    axisWnd->GetClientRect(&a);
    axisWnd->ClientToScreen(&a);
    CRect work(0, 0, 0, 0);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const CPoint at = Placement(a, self.Height(), work);
    SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const CString title = axisWnd->GetTitleName();
    if (!title.IsEmpty()) SetWindowText("Play palette (" + title + ")");
  }
  GetWindowRect(&lastRect);
  return TRUE;
}

void APlayColorDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  CRect now;
  GetWindowRect(&now);
  // Size messages that come before a rectangle is known just record it; there is nothing yet to
  // compare with.
  if (lastRect.IsRectEmpty()) {
    lastRect = now;
    return;
  }
  const int dw = now.Width() - lastRect.Width(), dh = now.Height() - lastRect.Height();
  lastRect = now;
  if (dw == 0 && dh == 0) return;
  // The line editor takes up the whole growth in both directions, while a button keeps its size
  // and height and moves sideways with the right edge. For a dialog 30 wider and 20 higher, the
  // editor grows by both and the buttons move 30 to the right.
  auto child = [&](int id, int grow) {
    CWnd* w = GetDlgItem(id);
    if (!w) return;
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    if (grow)
      w->SetWindowPos(nullptr, 0, 0, r.Width() + dw, r.Height() + dh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
      w->SetWindowPos(nullptr, r.left + dw, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  child(IDC_PLAY_LINE, 1);
  child(IDOK, 0);
  child(IDCANCEL, 0);
}
