/*
 * An editor for a colour scale: a strip shows the scale, and markers above and below it carry the
 * colours it is built from. Mouse and key handlers change the marker list or the selection, the
 * colour table is rebuilt from the markers, the dialog's view gets the new palette, and a repaint
 * follows. Markers stay ordered by position, and the first and last can be selected and recoloured
 * but not moved or deleted. Painting also refreshes the dialog's marker fields, so they follow the
 * selection however it changed.
 */
#include "APalEditWnd.h"

#include <algorithm>

#include <platgui/CColorDialog.h>
#include <platgui/CDC.h>
#include <platgui/winapi.h>
#include <windows/AColorShowEditWnd.h>

#include "APalViewWnd.h"
#include "CHuetoolDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(APalEditWnd, ABWindow)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

// Looks the object up again by window handle and checks its class, giving null when the dialog,
// the control or the expected class is absent. Callers test for null.
AColorShowEditWnd* swatchOf(CWnd* dialog, int id) {
  CWnd* w = dialog ? dialog->GetDlgItem(id) : nullptr;
  return w ? dynamic_cast<AColorShowEditWnd*>(CWnd::FromHandlePermanent(w->m_hWnd)) : nullptr;
}

}  // namespace

APalEditWnd::APalEditWnd() {
  SetFlag(wfBuffered | wfNoWaitCursor, 1);
  HuePalette p;
  DefaultPalette(p);
  markers = p.markers;
  RebuildColors();
}

// Pure green is the transparent colour of the marker bitmap.
void APalEditWnd::SetUpWindow() { images_.Create(IDB_MARKERS, kMarkerWidth, 0, RGB(0, 255, 0)); }

void APalEditWnd::RebuildColors() { RebuildScale(markers, colors); }

// Entries out of range take the nearest end colour.
COLORREF APalEditWnd::ScaleColor(int entry) const {
  entry = std::clamp(entry, 0, kScaleColors - 1);
  return RGB(colors[entry][0], colors[entry][1], colors[entry][2]);
}

// Pulls the selection back into the new list; with an empty list it becomes 0, which is why other
// methods also compare it with the count. The colour table is not rebuilt and nothing is repainted
// here.
void APalEditWnd::SetMarkers(const AArray<APalInfoItem>& list) {
  markers = list;
  current = std::clamp(current, 0, std::max(0, markers.count() - 1));
}

// Must shrink the client area by the same amounts as DrawWindow, or clicks would miss what is
// drawn. Without a window the result has a negative width, so callers that divide by the width
// check it first.
CRect APalEditWnd::StripRect() {
  CRect r(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&r);
  r.DeflateRect(5, kMarkerHeight + 4);
  r.DeflateRect(1, 1);
  return r;
}

// Rounds to the nearest pixel: with the strip starting at 6 and 400 wide, position 0.25 gives
// column 106. The marker number must be valid.
int APalEditWnd::MarkerColumn(int marker) {
  CRect s = StripRect();
  return s.left + (int)(s.Width() * markers(marker).position + 0.5);
}

void APalEditWnd::Repaint() {
  if (m_hWnd) Invalidate(FALSE);
}

// ---------------------------------------------------------------- edits

void APalEditWnd::MoveMarker(int x) {
  const int last = markers.count() - 1;
  if (current <= 0 || current >= last) return;
  CRect s = StripRect();
  if (s.Width() <= 0) return;
  APalInfoItem& m = markers(current);
  double p = (double)(x - s.left) / s.Width();
  // Holding the marker between its neighbours keeps the list ordered, which inserting and
  // interpolating rely on. It may touch a neighbour but not pass it.
  p = std::clamp(p, markers(current - 1).position, markers(current + 1).position);
  if (p == m.position) return;
  m.position = p;
  const int index = MarkerIndex(p);
  // The position can change by less than one table entry. The scale, the view and the modified
  // flag are touched just when the entry changes; smaller moves merely repaint.
  if (index != m.index) {
    m.index = index;
    RebuildColors();
    NotifyPalette();
    modified = 1;
  }
  Repaint();
}

void APalEditWnd::Insert(int at, double position) {
  // Places stay in order whatever the pixel arithmetic gave.
  position = std::clamp(position, markers(at - 1).position, markers(at).position);
  // The new marker takes the colour the scale already has at its place, so inserting hardly alters
  // the look. That needs the colour table to match the markers beforehand. Both neighbours are
  // read above, so at must lie from 1 to the last index.
  APalInfoItem m = MakeMarker(position, ScaleColor(MarkerIndex(position)));
  if (markers.InsertAt(at, m) < 0) return;
  // Markers from this place on have moved up by one, so the index now names the new marker.
  current = at;
  modified = 1;
}

void APalEditWnd::InsertMarkerAfter() {
  const int last = markers.count() - 1;
  // The last marker has no successor to share a midpoint with. Inserting during a drag would
  // change which marker is being dragged.
  if (dragging_ || current < 0 || current >= last || markers.count() >= kMaxMarkers) return;
  Insert(current + 1, (markers(current).position + markers(current + 1).position) / 2);
  RebuildColors();
  Repaint();
}

void APalEditWnd::InsertMarkerAt(int x) {
  if (markers.count() >= kMaxMarkers) return;
  CRect s = StripRect();
  if (s.Width() <= 0) return;
  // Finds the first marker to the right of x. With columns 6, 106 and 406, x = 200 gives at = 2
  // and position 194 / 400 = 0.485. A click at or beyond the last marker finds none and is
  // ignored.
  int at = 1;
  while (at < markers.count() && MarkerColumn(at) <= x) ++at;
  if (at >= markers.count()) return;
  Insert(at, (double)(x - s.left) / s.Width());
  Repaint();
}

void APalEditWnd::DeleteMarker() {
  const int last = markers.count() - 1;
  if (dragging_ || current <= 0 || current >= last) return;
  // The selection keeps its number and so passes to the next marker, which exists because the last
  // one cannot be deleted.
  markers.DeleteItems(current, 1);
  RebuildColors();
  NotifyPalette();
  modified = 1;
  Repaint();
}

void APalEditWnd::SelectNextMarker() {
  if (current >= markers.count() - 1) return;
  ++current;
  Repaint();
}

void APalEditWnd::SelectPrevMarker() {
  if (current <= 0) return;
  --current;
  Repaint();
}

void APalEditWnd::EditMarkerColor() {
  if (current < 0 || current >= markers.count()) return;
  APalInfoItem& m = markers(current);
  const COLORREF was = RGB(m.red, m.green, m.blue);
  CColorDialog dlg(was, CC_RGBINIT | CC_FULLOPEN, this);
  // Confirming the same colour counts as no change and leaves the modified flag alone.
  if (dlg.DoModal() != IDOK || dlg.GetColor() == was) return;
  const COLORREF c = dlg.GetColor();
  m.red = GetRValue(c);
  m.green = GetGValue(c);
  m.blue = GetBValue(c);
  RebuildColors();
  NotifyPalette();
  modified = 1;
  Repaint();
}

int APalEditWnd::HitMarker(CPoint point) {
  CRect s = StripRect();
  for (int i = 0; i < markers.count(); ++i) {
    // These rectangles repeat the offsets used in DrawMarker, and a change to one needs the other.
    // Where markers overlap, the lowest index wins.
    const int left = MarkerColumn(i) - kMarkerWidth / 2;
    CRect above(left, s.top - kMarkerHeight - 2, left + kMarkerWidth, s.top - 2);
    CRect below(left, s.bottom + 2, left + kMarkerWidth, s.bottom + kMarkerHeight + 2);
    if (above.PtInRect(point) || below.PtInRect(point)) return i;
  }
  return -1;
}

// ---------------------------------------------------------------- the dialog's controls

void APalEditWnd::UpdateMarkerInfo() {
  CWnd* dialog = GetParent();
  if (!dialog || current < 0 || current >= markers.count()) return;
  const APalInfoItem& m = markers(current);
  dialog->SetDlgItemInt(IDC_MARKER_NUMBER, (UINT)m.index, TRUE);
  if (AColorShowEditWnd* sw = swatchOf(dialog, IDC_MARKER_COLOR)) {
    // This runs on each paint, so the swatch is set only when its colour really differs.
    if (sw->GetColor() != RGB(m.red, m.green, m.blue)) sw->SetColor(RGB(m.red, m.green, m.blue));
  }
}

void APalEditWnd::ShowColorAt(CPoint point) {
  CRect s = StripRect();
  if (s.Width() <= 0) return;
  // Maps the strip's width onto entries 0 to 225: 100 pixels into a strip 450 wide gives entry 50.
  // The clamp covers points at or past the edges.
  const int k = std::clamp((int)((point.x - s.left) * 225.0 / s.Width() + 0.5), 0, kScaleColors - 1);
  CString text;
  text.Format(" #%d, R:%d, G:%d, B:%d", k, colors[k][0], colors[k][1], colors[k][2]);
  CWnd* dialog = GetParent();
  if (!dialog) return;
  dialog->SetDlgItemText(IDC_MOUSE_TEXT, text);
  if (AColorShowEditWnd* sw = swatchOf(dialog, IDC_MOUSE_COLOR)) sw->SetColor(ScaleColor(k));
}

void APalEditWnd::ShowProbe(bool show) {
  CWnd* dialog = GetParent();
  if (!dialog) return;
  for (int id : {IDC_MOUSE_TEXT, IDC_MOUSE_COLOR})
    if (CWnd* w = dialog->GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void APalEditWnd::NotifyPalette() {
  // Under a parent of another class the cast gives null and the edit stays local.
  auto* dialog = dynamic_cast<CHuetoolDlg*>(GetParent());
  if (dialog) dialog->m_view.SetPalette(dialog->BuildPalette());
}

// ---------------------------------------------------------------- painting

void APalEditWnd::DrawCells(CDC& dc, const CRect& strip) {
  int left = strip.left;
  for (int i = 1; i <= kScaleColors; ++i) {
    const int right = PaletteCellRight(strip, i);
    CRect cell(left, strip.top, right, strip.bottom);
    // Each cell starts where the one before ended, so rounding leaves no gaps. On a strip with
    // fewer pixels than colours some cells have no width and are skipped.
    if (right > left) dc.FillSolidRect(&cell, ScaleColor(i - 1));
    left = right;
  }
}

// Image 0 is a plain marker, 2 the selected one and 3 the one being dragged; the matching picture
// below the strip is 4 further on.
void APalEditWnd::DrawMarker(CDC& dc, const CRect& strip, int marker, int image) {
  const int x = MarkerColumn(marker);
  if (images_.IsValid()) {
    images_.Draw(&dc, image, CPoint(x - kMarkerWidth / 2, strip.top - kMarkerHeight - 2), ILD_TRANSPARENT);
    images_.Draw(&dc, image + 4, CPoint(x - kMarkerWidth / 2, strip.bottom + 2), ILD_TRANSPARENT);
  }
  if (image < 2) return;
  // A black line between two white ones stays visible on any scale colour.
  CPen black(PS_SOLID, 1, RGB(0, 0, 0)), white(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* old = dc.SelectObject(&white);
  for (int dx : {-1, 1}) {
    dc.MoveTo(x + dx, strip.top);
    dc.LineTo(x + dx, strip.bottom);
  }
  dc.SelectObject(&black);
  dc.MoveTo(x, strip.top);
  dc.LineTo(x, strip.bottom);
  // The old pen goes back before the two local pens are destroyed, since a GDI object should not
  // be deleted while selected.
  dc.SelectObject(old);
}

void APalEditWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  CRect r = client;
  r.DeflateRect(5, kMarkerHeight + 4);
  dc.Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  r.DeflateRect(1, 1);
  dc.Draw3dRect(&r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNFACE));
  DrawCells(dc, r);
  for (int i = 0; i < markers.count(); ++i)
    if (i != current) DrawMarker(dc, r, i, 0);
  // The selected marker is drawn last so that close neighbours do not cover it.
  if (current >= 0 && current < markers.count()) DrawMarker(dc, r, current, dragging_ ? 3 : 2);
  UpdateMarkerInfo();
}

void APalEditWnd::ServiceDraw(CDC& dc, CRect& client, CRect&) {
  if (m_hWnd && ::GetFocus() == m_hWnd) dc.DrawFocusRect(&client);
}

// ---------------------------------------------------------------- mouse and keys

void APalEditWnd::OnLButtonDown(UINT keys, CPoint point) {
  ABWindow::OnLButtonDown(keys, point);
  // The keys that edit markers arrive here only while the window has the focus.
  if (::GetFocus() != m_hWnd) SetFocus();
  probing_ = false;
  CRect s = StripRect();
  if (s.PtInRect(point)) {
    probing_ = true;
    ShowProbe(true);
    ShowColorAt(point);
    SetCapture();
    return;
  }
  const int hit = HitMarker(point);
  if (hit < 0) return;
  current = hit;
  // An end marker is selected by the click but starts no drag.
  dragging_ = hit != 0 && hit != markers.count() - 1;
  Repaint();
  if (!dragging_) return;
  // Puts the cursor on the marker's centre column. Otherwise grabbing it 3 pixels off centre would
  // shift it by 3 pixels at the first mouse move.
  CPoint onMarker(MarkerColumn(hit), point.y);
  ClientToScreen(&onMarker);
  ::SetCursorPos(onMarker.x, onMarker.y);
  // With the capture, the button release arrives even outside the window, so the drag is properly
  // ended.
  SetCapture();
}

void APalEditWnd::OnMouseMove(UINT keys, CPoint point) {
  ABWindow::OnMouseMove(keys, point);
  if (dragging_) MoveMarker(point.x);
  if (probing_) {
    CRect s = StripRect();
    // Only x is checked, so the readout goes on while the mouse strays above or below the strip.
    if (point.x >= s.left && point.x < s.right) ShowColorAt(point);
  }
}

void APalEditWnd::OnLButtonUp(UINT keys, CPoint point) {
  if (dragging_) {
    ReleaseCapture();
    dragging_ = false;
    Repaint();
  }
  if (probing_) {
    ShowProbe(false);
    ReleaseCapture();
    probing_ = false;
  }
  ABWindow::OnLButtonUp(keys, point);
}

void APalEditWnd::OnLButtonDblClk(UINT keys, CPoint point) {
  ABWindow::OnLButtonDblClk(keys, point);
  // The first click of the pair has already selected the marker under the mouse, so the colour
  // edited is that marker's.
  if (HitMarker(point) >= 0) EditMarkerColor();
}

void APalEditWnd::OnRButtonDown(UINT keys, CPoint point) {
  ABWindow::OnRButtonDown(keys, point);
  CRect s = StripRect();
  // Inserts from the bands above and below the strip; a right click on the strip itself does
  // nothing more.
  if (point.x > s.left && point.x < s.right && !s.PtInRect(point)) InsertMarkerAt(point.x);
}

void APalEditWnd::OnKeyDown(UINT ch, UINT repeat, UINT keyFlags) {
  ABWindow::OnKeyDown(ch, repeat, keyFlags);
  if (ch != VK_LEFT && ch != VK_RIGHT) return;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (ch == VK_LEFT) {
    if (ctrl) SelectPrevMarker();
    else MoveMarker(MarkerColumn(current) - (int)repeat);
  } else {
    if (ctrl) SelectNextMarker();
    else MoveMarker(MarkerColumn(current) + (int)repeat);
  }
}

void APalEditWnd::OnKeyUp(UINT ch, UINT repeat, UINT keyFlags) {
  ABWindow::OnKeyUp(ch, repeat, keyFlags);
  // These act on release, so holding a key down does not insert or delete a whole row of markers.
  if (ch == VK_RETURN || ch == VK_SPACE) EditMarkerColor();
  else if (ch == VK_INSERT) InsertMarkerAfter();
  else if (ch == VK_DELETE) DeleteMarker();
}

void APalEditWnd::OnSetFocus(CWnd* old) {
  ABWindow::OnSetFocus(old);
  // The focus frame is part of the painting, so gaining or losing the focus needs a redraw.
  Repaint();
}

void APalEditWnd::OnKillFocus(CWnd* next) {
  ABWindow::OnKillFocus(next);
  Repaint();
}
