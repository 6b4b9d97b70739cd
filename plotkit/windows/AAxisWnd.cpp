/*
 * Shows one axis in a window and lets the user zoom into a part of it. Two selection modes, edge
 * lines and a rubber band, share the region in pixels; executing converts it to data values, makes
 * these the axis limits, leaves the mode and redraws. The last drawn frame is remembered, so a
 * repaint at the same size can be told from a new layout. For axes with a colour scale, the menu
 * also offers inverting and playing the colours.
 */
#include "windows/AAxisWnd.h"

#include <algorithm>

#include <platgui/CMenu.h>
#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "axes/A2_3DAxis.h"
#include "colour/Pictures.h"
#include "windows/APlayColorWnd.h"

IMPLEMENT_DYNCREATE(AAxisWnd, ASelRectAlt)

BEGIN_MESSAGE_MAP(AAxisWnd, ASelRectAlt)
  ON_COMMAND(ID_AXIS_SEL_RECT, OnSelRect)
  ON_COMMAND(ID_AXIS_SEL_RECT_ALT, OnSelRectAlt)
  ON_COMMAND(ID_AXIS_EXECUTE, OnExecute)
  ON_COMMAND(ID_AXIS_CANCEL, OnCancel)
  ON_WM_SIZE()
  ON_COMMAND(ID_COPY_TO_CLIPBOARD, OnCopyToClipboard)
  ON_COMMAND(ID_COPY_TO_BMP, OnCopyToBMP)
  ON_COMMAND(ID_AXIS_INVERT_COLORS, OnInvertColor)
  ON_COMMAND(ID_AXIS_PLAY_COLORS, OnPlayColors)
END_MESSAGE_MAP()

AAxisWnd::AAxisWnd() {
  cursor = ALoadCursor(10001);
  lineWidthLR = lineWidthUB = rectWidth = 2;
}

// The window owns its axis: it is deleted here or when SetAxis replaces it.
AAxisWnd::~AAxisWnd() {
  delete axis;
  axis = nullptr;
}

CString AAxisWnd::GetTitleName() { return CString(); }

BOOL AAxisWnd::DestroyWindow() {
  // Both selection modes are switched off before the base class destroys the window.
  SetFlag(wfEdgesActive | wfRubberBand, 0);
  return ASelRectAlt::DestroyWindow();
}

void AAxisWnd::SetAxis(ABAxis* a) {
  // Without this check, setting the same axis again would delete it and keep the dangling pointer.
  // A null axis is allowed and leaves the window empty.
  if (a == axis) return;
  delete axis;
  axis = a;
}

// Gives the axis when it can be coloured, else null: its type must be from 20 to 29, it must
// really be an A2_3DAxis, and it must have a colour object. The colour commands all ask here
// first.
A2_3DAxis* AAxisWnd::colorAxis() const {
  if (!axis) return nullptr;
  const int type = axis->GetAxisType();
  if (type < 20 || type >= 30) return nullptr;
  auto* a = dynamic_cast<A2_3DAxis*>(axis);
  return a && a->GetColorOP() ? a : nullptr;
}

void AAxisWnd::RefreshWindow() {
  // A left edge of -1 marks that no earlier layout counts, so the next DrawWindow clears the
  // same-frame flag. This is noted even while there is no window yet.
  lastFrame = CRect(-1, -1, -1, -1);
  if (m_hWnd) InvalidateRect(nullptr, FALSE);
}

// ---- painting and printing

void AAxisWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  if (!axis) return;
  if (lastFrame.left < 0)
    axis->setFlag(ABAxis::afSameFrame, 0);
  else if (lastFrame == client)
    axis->setFlag(ABAxis::afSameFrame, 1);
  // A region selected over the old layout keeps its data values in the new one.
  bool carried = false;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // The pixels are converted before the draw, because the draw lays the axis out for the new size
  // and the old pixels would then give other values. A left edge of -1 means that no rubber band
  // exists yet, so there is nothing to carry.
  if (inMode() && lastFrame.left >= 0 && lastFrame != client && region.left >= 0) {
    x1 = axis->GPXtoRPX(region.left);
    x2 = axis->GPXtoRPX(region.right);
    y1 = axis->GPYtoRPY(region.top);
    y2 = axis->GPYtoRPY(region.bottom);
    carried = true;
  }
  axis->draw(dc, client);
  if (carried) {
    region = CRect(axis->RPXtoGPX(x1), axis->RPYtoGPY(y1), axis->RPXtoGPX(x2), axis->RPYtoGPY(y2));
    bounds = axis->getGraphRect();
  }
  lastFrame = client;
}

void AAxisWnd::PrintWindow(CDC& dc, CRect& area, int) {
  if (!axis) return;
  // The page's layout is not the window's: the window's plot rectangle and font height come back after it.
  const int dibMode = axis->isFlagSet(ABAxis::afDIB);
  const CRect graph = axis->getGraphRect();
  const int fh = axis->getFHeight();
  // The flag is off just for the draw to the page and gets its former value back afterwards.
  axis->setFlag(ABAxis::afDIB, 0);
  axis->draw(dc, area);
  axis->setFlag(ABAxis::afDIB, dibMode);
  CRect g = graph;
  axis->setGraphRect(g);
  axis->setFHeight(fh);
}

// ---- selection modes

void AAxisWnd::SetSelRectMode() {
  SetFlag(wfEdgesActive, 1);
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  // The edge lines start at the borders of the plot, so executing at once selects the whole
  // visible range.
  bounds = region = axis ? axis->getGraphRect() : client;
  if (m_hWnd) {
    CClientDC dc(this);
    ServiceDraw(dc, client, client);
  }
  SendAboutRect(region);
}

void AAxisWnd::SetSelRectAltMode() {
  SetFlag(wfRubberBand, 1);
  SetCursor(idleCursor);
  // No rectangle exists until the user drags one; amExecute ignores the region while its left edge
  // is -1.
  region = CRect(-1, -1, -1, -1);
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  bounds = axis ? axis->getGraphRect() : client;
}

void AAxisWnd::CancelMode() {
  // The drawing has to come before the region and the mode flags are cleared, since it must invert
  // the same pixels again to restore them.
  if (inMode() && m_hWnd) {
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    ServiceDraw(dc, client, client);  // inverted once more: the lines or the rectangle go
  }
  region = CRect(-1, -1, -1, -1);
  SetFlag(wfEdgesActive | wfRubberBand, 0);
}

void AAxisWnd::amSelRect() { SetSelRectMode(); }

void AAxisWnd::amSelRectAlt() { SetSelRectAltMode(); }

void AAxisWnd::amCancel() { CancelMode(); }

void AAxisWnd::amExecute() {
  if (!inMode() || !axis) return;
  // A rubber band not drawn yet, or drawn without extent, selects nothing.
  if (region.left < 0 || region.left == region.right || region.top == region.bottom) return;
  double x1 = axis->GPXtoRPX(region.left), x2 = axis->GPXtoRPX(region.right);
  double y1 = axis->GPYtoRPY(region.top), y2 = axis->GPYtoRPY(region.bottom);
  // The band may be dragged from right to left, and pixel rows grow downwards while values often
  // grow upwards. A top at 5 and a bottom at 1 become the range 1 to 5.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  SelRectExec(x1, y1, x2, y2);
}

void AAxisWnd::SelRectExec(double xmin, double ymin, double xmax, double ymax) {
  if (!axis) return;
  axis->getMinMax().x = TMnMx(xmin, xmax);
  axis->getMinMax().y = TMnMx(ymin, ymax);
  // The selection is taken off the old picture first, while its pixels still match; then the
  // refresh drops the remembered frame and asks for a full redraw with the new limits.
  amCancel();
  RefreshWindow();
}

// ---- menu and commands

void AAxisWnd::amMenuParse(CMenu* popup) {
  if (!axis || !popup) return;
  // Without a colour scale the two colour items are removed from the popup, not just greyed.
  if (!colorAxis()) {
    popup->RemoveMenu(ID_AXIS_INVERT_COLORS, MF_BYCOMMAND);
    popup->RemoveMenu(ID_AXIS_PLAY_COLORS, MF_BYCOMMAND);
  }
  // The items that start a mode and those that end it are never enabled together: during a
  // selection only execute and cancel can be chosen, outside one only the two starts.
  const UINT modeItems = inMode() ? MF_GRAYED : MF_ENABLED, actionItems = inMode() ? MF_ENABLED : MF_GRAYED;
  popup->EnableMenuItem(ID_AXIS_SEL_RECT, MF_BYCOMMAND | modeItems);
  popup->EnableMenuItem(ID_AXIS_SEL_RECT_ALT, MF_BYCOMMAND | modeItems);
  popup->EnableMenuItem(ID_AXIS_CANCEL, MF_BYCOMMAND | actionItems);
  popup->EnableMenuItem(ID_AXIS_EXECUTE, MF_BYCOMMAND | actionItems);
}

void AAxisWnd::OnSelRect() { amSelRect(); }

void AAxisWnd::OnSelRectAlt() { amSelRectAlt(); }

void AAxisWnd::OnExecute() { amExecute(); }

void AAxisWnd::OnCancel() { amCancel(); }

void AAxisWnd::OnSize(UINT type, int cx, int cy) { ASelRectAlt::OnSize(type, cx, cy); }

void AAxisWnd::OnCopyToClipboard() { ABWindow::OnCopyToClipboard(); }

void AAxisWnd::OnCopyToBMP() {
  if (inMode()) return;
  ABWindow::OnCopyToBMP();
}

void AAxisWnd::OnInvertColor() {
  A2_3DAxis* a = colorAxis();
  if (!a) return;
  AAxisColorOP* op = a->GetColorOP();
  op->SetInvert(!op->GetInvert());
  // Just the colours changed, so the remembered frame is kept and the layout counts as the same.
  InvalidateRect(nullptr, FALSE);
}

void AAxisWnd::OnPlayColors() { PlayPalette(); }

// Returns 0 when the axis has no colours to play, else 1, also after a cancelled dialog.
int AAxisWnd::PlayPalette() {
  if (!colorAxis()) return 0;
  APlayColorDlg dlg;
  dlg.SetAxisWindow(this);
  // Leaving the dialog in any way other than OK puts the earlier colours back; the repaint follows
  // in both cases.
  if (dlg.DoModal() != IDOK) dlg.RestoreColors();
  if (m_hWnd) InvalidateRect(nullptr, FALSE);
  return 1;
}
