/*
 * Draws the map with its boxes, lets the mouse draw and edit polygons, and converts them between
 * window pixels, map pixel indices and file coordinates. SetUpWindow copies the caller's boxes
 * into own, the commands change that copy, and HandBack passes it to the caller. On screen the
 * vertices are window pixels; before a change of scale they become map indices with convertPending
 * set, and the next ServiceDraw turns them back. The members state, active and current together
 * tell which polygon is being worked on. Shapes are drawn by inversion, so an erase has to repeat
 * what was drawn.
 */
#include "interaction/dialogs/ACleanAreaWnd.h"

#include "interaction/dialogs/DlgItems.h"
#include <algorithm>
#include <cstdio>

#include <axes/A2_3DAxis.h>
#include <axes/ABMapGraph.h>
#include <axes/AMatrixAccess.h>
#include <colour/Pictures.h>
#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <platgui/CComboBox.h>
#include <platgui/CPaintDC.h>
#include <platgui/CPen.h>
#include <platgui/CRgn.h>

namespace {

constexpr int kZoomCursor = 10001;
constexpr int kNewBox = 1011, kBoxList = 1012, kDeleteBox = 1013, kMakeContour = 1015, kZoom = 1016,
              kUnzoom = 1017, kExecuteZoom = 1018, kCancelZoom = 1019, kLoadBoxes = 1020, kSaveBoxes = 1021;

// Bytes of one box in the file: a 4-byte vertex count and two 8-byte doubles for each vertex, so a
// triangle takes 4 + 16 * 3 = 52.
int64_t boxBytes(int64_t vertices) { return 4 + 16 * vertices; }

}  // namespace

// ---------------------------------------------------------------- the file

int ACleanAreaFile::Save(const CString& path) {
  AFile f;
  CString scratch;
  if (!OpenScratchFile(path, f, scratch)) return 0;
  // The range starts inverted, so the first vertex sets all four limits. With no vertices it stays
  // 1e38 to -1e38, which passes the range check in LoadBoxes.
  xmin = ymin = 1e38;
  xmax = ymax = -1e38;
  for (const Box& b : boxes)
    for (size_t i = 0; i < b.x.size(); ++i) {
      xmin = std::min(xmin, b.x[i]);
      xmax = std::max(xmax, b.x[i]);
      ymin = std::min(ymin, b.y[i]);
      ymax = std::max(ymax, b.y[i]);
    }
  // The first 32 bytes are left for the range, which is written last; the box count follows at
  // offset 32. A file with one triangle comes to 32 + 4 + 52 = 88 bytes.
  int ok = f.Seek(32);
  int32_t n = (int32_t)boxes.size();
  ok = ok && f.Write(&n, 4);
  for (const Box& b : boxes) {
    int32_t k = (int32_t)b.x.size();
    ok = ok && f.Write(&k, 4);
    for (int32_t i = 0; ok && i < k; ++i) ok = f.Write(&b.x[i], 8) && f.Write(&b.y[i], 8);
  }
  const double head[4] = {xmin, xmax, ymin, ymax};
  ok = ok && f.Seek(0) && f.Write(head, sizeof head);
  ok = f.Close() && ok;
  if (ok && plat::renameFile(scratch, path) == 0) return 1;
  plat::removeFile(scratch);
  return 0;
}

int ACleanAreaFile::Load(const CString& path, CString* error) {
  AFile f;
  if (!f.Open(path, 0x8000)) {
    if (error) *error = "Can`t open file: " + path;
    return 0;
  }
  if (Load(f)) return 1;
  if (error) *error = "Can`t read CLEAN area file: " + path;
  return 0;
}

int ACleanAreaFile::Load(ABFile& f) {
  const int64_t size = f.GetFileSize();
  double head[4];
  int32_t n = 0;
  // The smallest file is 32 bytes of range plus the 4-byte count. Each box needs at least 4 bytes
  // more, so a count too large for the file is refused before the loop: a 44-byte file can hold at
  // most (44 - 36) / 4 = 2 boxes.
  if (size < 36 || !f.Seek(0) || !f.ReadL(head, sizeof head) || !f.ReadL(&n, 4) || n < 0 ||
      boxBytes(0) * n > size - 36)
    return 0;
  ACleanAreaFile in;
  in.xmin = head[0];
  in.xmax = head[1];
  in.ymin = head[2];
  in.ymax = head[3];
  for (int32_t j = 0; j < n; ++j) {
    int32_t k = 0;
    // The count itself has been read already, so only the 16 bytes per vertex must still fit. This
    // comes before resize, so that a damaged count cannot ask for a huge allocation.
    if (!f.ReadL(&k, 4) || k < 0 || boxBytes(k) - 4 > f.Remaining()) return 0;
    Box b;
    b.x.resize(k);
    b.y.resize(k);
    for (int32_t i = 0; i < k; ++i)
      if (!f.ReadL(&b.x[i], 8) || !f.ReadL(&b.y[i], 8)) return 0;
    // The range is that of the vertices: a vertex beyond it (or not a number) would pass the window's check.
    for (int32_t i = 0; i < k; ++i)
      if (!(b.x[i] >= in.xmin && b.x[i] <= in.xmax && b.y[i] >= in.ymin && b.y[i] <= in.ymax)) return 0;
    in.boxes.push_back(std::move(b));
  }
  *this = std::move(in);
  return 1;
}

// ---------------------------------------------------------------- the window

BEGIN_MESSAGE_MAP(ACleanAreaWnd, ASelRectAlt)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_RBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_DESTROY()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

ACleanAreaWnd::ACleanAreaWnd() {
  SetRectWidth(1);
  zoomCursor = ALoadCursor(kZoomCursor);
  for (TMinMax& h : history) h.init();
  current = buffer;
}

ACleanAreaWnd::~ACleanAreaWnd() {
  if (own) {
    for (int i = 0; i < own->count(); ++i) delete (*own)(i);
    delete own;
  }
}

AMatrixAccess* ACleanAreaWnd::access() const {
  if (!axis) return nullptr;
  for (int i = 0; i < axis->childCount(); ++i)
    if (auto* g = dynamic_cast<ABMapGraph*>(axis->child(i)))
      if (g->GetAccess()) return g->GetAccess();
  return nullptr;
}

CRect ACleanAreaWnd::graphRect() const { return axis ? axis->getGraphRect() : CRect(); }

void ACleanAreaWnd::ToWindowPixels() {
  AMatrixAccess* a = access();
  if (!own || !axis || !a) return;
  for (int j = 0; j < own->count(); ++j) {
    APolyPoints* p = (*own)(j);
    for (int i = 0; i < p->count(); ++i) {
      CPoint& v = (*p)(i);
      v = CPoint(axis->RPXtoGPX(a->MPXtoRPX(v.x)), axis->RPYtoGPY(a->MPYtoRPY(v.y)));
    }
  }
}

// Uses the axis's current scale, so it must run before the scale changes. A set convertPending
// means that the vertices are indices already, and converting them twice would corrupt them.
// CPoint holds integers, so the results are whole map pixels.
void ACleanAreaWnd::ToMapPixels() {
  AMatrixAccess* a = access();
  if (!own || !axis || !a || convertPending) return;
  for (int j = 0; j < own->count(); ++j) {
    APolyPoints* p = (*own)(j);
    for (int i = 0; i < p->count(); ++i) {
      CPoint& v = (*p)(i);
      v = CPoint(a->RPXtoMPX(axis->GPXtoRPX(v.x)), a->RPYtoMPY(axis->GPYtoRPY(v.y)));
    }
  }
  convertPending = 1;
}

// The window's own cursor stands for the class cursor.
void ACleanAreaWnd::setClassCursor(HCURSOR c) {
  classCursor = c;
  ::SetCursor(c);
}

BOOL ACleanAreaWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // WM_SETCURSOR arrives with mouse moves, and TRUE ends its handling so that the default does not
  // put another cursor back. Zoom mode, dragging and the non-client area are left to the base
  // class.
  if (!zoomMode && classCursor && hitTest == HTCLIENT && dragged < 0) {
    ::SetCursor(classCursor);
    return TRUE;
  }
  return ASelRectAlt::OnSetCursor(wnd, hitTest, message);
}

void ACleanAreaWnd::clipped(const std::function<void(CDC&)>& draw) {
  if (!m_hWnd) return;
  CClientDC dc(this);
  CRgn clip;
  CRect g = graphRect();
  clip.CreateRectRgnIndirect(&g);
  dc.SelectClipRgn(&clip);
  draw(dc);
}

// R2_NOT inverts the pixels under the pen, so a second identical call removes the outline. The
// null brush matters, since a filled polygon would have its interior inverted too. The old pen
// goes back before the local one is destroyed.
void ACleanAreaWnd::outline(CDC& dc, const CPoint* pts, int n) {
  if (n < 2) return;
  const int oldRop = dc.SetROP2(R2_NOT);
  CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  dc.Polygon(pts, n);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  dc.SetROP2(oldRop);
}

// A second identical call erases here too, so closed must have the same value for drawing and
// erasing; otherwise the edge from the last vertex to the first is left behind or appears.
void ACleanAreaWnd::markers(CDC& dc, const CPoint* pts, int n, int closed) {
  if (n < 1) return;
  const int oldRop = dc.SetROP2(R2_NOT);
  CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  auto circle = [&](const CPoint& p) { dc.Ellipse(p.x - 3, p.y - 3, p.x + 3, p.y + 3); };
  for (int i = 1; i < n; ++i) {
    dc.MoveTo(pts[i - 1]);
    dc.LineTo(pts[i]);
    circle(pts[i]);
  }
  if (closed && n > 1) {
    dc.MoveTo(pts[n - 1]);
    dc.LineTo(pts[0]);
  }
  circle(pts[0]);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  dc.SetROP2(oldRop);
}

void ACleanAreaWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  if (!axis) return;
  axis->draw(dc, client);
  // Level 0 follows the axis's range on each unzoomed draw; Unzoom returns to it and LoadBoxes
  // checks a file against it.
  if (depth == 0) history[0] = axis->getMinMax();
}

void ACleanAreaWnd::ServiceDraw(CDC& dc, CRect& client, CRect& update) {
  if (!axis) return;
  bounds = graphRect();
  ASelRectAlt::ServiceDraw(dc, client, update);
  CRgn clip;
  CRect g = bounds;
  clip.CreateRectRgnIndirect(&g);
  dc.SelectClipRgn(&clip);
  if (!own) return;
  if (active == 0) active = own->count();
  if (convertPending) {
    convertPending = 0;
    ToWindowPixels();
  }
  // The box being edited is skipped, as its markers below stand for it. While a new box is drawn,
  // active is count + 1, so no finished box is skipped.
  for (int j = 0; j < own->count(); ++j)
    if (state == kIdle || j + 1 != active) outline(dc, (*own)(j)->lpArray(), (*own)(j)->count());
  if (vertexCount && state != kIdle) markers(dc, current, vertexCount, state == kEditing);
  dc.SelectClipRgn(nullptr);
}

void ACleanAreaWnd::refillList() {
  CWnd* d = GetParent();
  dlgitem::ResetItems(d, kBoxList);
  for (int j = 0; own && j < own->count(); ++j) {
    CString t;
    t.Format("Box %d", j + 1);
    dlgitem::AddItem(d, kBoxList, t);
  }
  dlgitem::SetSel(d, kBoxList, -1);
}

// Make contour stays disabled here, since the third vertex of a new box enables it. Saving needs a
// box, and active is 0 when there is none.
void ACleanAreaWnd::boxButtons(int e) {
  CWnd* d = GetParent();
  auto en = [d](int id, int on) {
    if (CWnd* w = d->GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
  };
  en(kNewBox, e);
  en(kBoxList, e);
  en(kMakeContour, 0);
  en(kDeleteBox, e && state == kEditing);
  en(kSaveBoxes, e && active >= 1);
  en(kLoadBoxes, e);
}

void ACleanAreaWnd::zoomButtons(int e) {
  CWnd* d = GetParent();
  auto en = [d](int id, int on) {
    if (CWnd* w = d->GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
  };
  en(kUnzoom, e && depth >= 1);
  en(kZoom, e && depth < kZoomHistory - 1);
  en(kExecuteZoom, 0);
  en(kCancelZoom, 0);
}

// Starts from a copy of each of the caller's polygons, so that editing leaves the originals alone
// until HandBack. A zoom left from before is undone through history[0].
void ACleanAreaWnd::SetUpWindow() {
  ASelRectAlt::SetUpWindow();
  if (own) {
    for (int i = 0; i < own->count(); ++i) delete (*own)(i);
    delete own;
  }
  own = new AAreaArray;
  for (int i = 0; caller && i < caller->count(); ++i) own->Add(new APolyPoints(*(*caller)(i)));
  active = own->count();
  if (depth && axis) {
    axis->getMinMax() = history[0];
    axis->setUpParameters();
  }
  depth = 0;
  convertPending = 1;
  state = kIdle;
  dragged = -1;
  vertexCount = 0;
  current = buffer;
  refillList();
  boxButtons(1);
  zoomButtons(1);
}

// Markers of an edited box go, its outline comes back.
void ACleanAreaWnd::endEdit() {
  if (state != kEditing || active < 1 || active > own->count()) return;
  APolyPoints* p = (*own)(active - 1);
  clipped([&](CDC& dc) {
    markers(dc, current, vertexCount, 1);
    outline(dc, p->lpArray(), p->count());
  });
  state = kIdle;
}

void ACleanAreaWnd::NewBox() {
  if (state == kDrawing || zoomMode) return;
  dlgitem::SetSel(GetParent(), kBoxList, -1);
  endEdit();
  state = kDrawing;
  vertexCount = 0;
  current = buffer;
  // One past the last box, the place where MakeContour will add it; DeleteBox takes the one off
  // again if the contour is dropped.
  active = own->count() + 1;
  setClassCursor(::LoadCursor(nullptr, IDC_CROSS));
  GetParent()->GetDlgItem(kNewBox)->EnableWindow(FALSE);
  GetParent()->GetDlgItem(kDeleteBox)->EnableWindow(TRUE);
  zoomButtons(0);
}

void ACleanAreaWnd::SelectBox(int i) {
  if (!own || i < 0 || i >= own->count() || zoomMode) return;
  // Running again for the same box would invert its markers a second time and wipe them.
  if (state == kEditing && active == i + 1) return;
  if (state == kDrawing) DeleteBox();
  endEdit();
  APolyPoints* p = (*own)(i);
  active = i + 1;
  state = kEditing;
  // current points into the box itself, so dragging a vertex changes the box at once. It has to go
  // back to buffer when the editing ends or the box is deleted.
  current = p->lpArray();
  vertexCount = p->count();
  clipped([&](CDC& dc) {
    outline(dc, p->lpArray(), p->count());
    markers(dc, current, vertexCount, 1);
  });
  dlgitem::SetSel(GetParent(), kBoxList, i);
  GetParent()->GetDlgItem(kNewBox)->EnableWindow(TRUE);
  GetParent()->GetDlgItem(kDeleteBox)->EnableWindow(TRUE);
  GetParent()->GetDlgItem(kMakeContour)->EnableWindow(FALSE);
  zoomButtons(1);
}

void ACleanAreaWnd::DeleteBox() {
  setClassCursor(::LoadCursor(nullptr, IDC_ARROW));
  if (state == kIdle) return;
  clipped([&](CDC& dc) { markers(dc, current, vertexCount, state == kEditing); });
  if (state == kEditing && active >= 1 && active <= own->count()) {
    delete (*own)(active - 1);
    own->DeleteItems(active - 1, 1);
    // Keeps active within the shortened list: deleting Box 3 of 3 gives 2, and deleting the only
    // box gives 0.
    active = std::min(active, own->count());
    refillList();
  } else if (state == kDrawing) {
    active -= 1;
  }
  dlgitem::SetSel(GetParent(), kBoxList, -1);
  state = kIdle;
  vertexCount = 0;
  current = buffer;
  boxButtons(1);
  zoomButtons(1);
}

void ACleanAreaWnd::MakeContour() {
  if (state == kDrawing) {
    if (vertexCount < 3) return;
    clipped([&](CDC& dc) {
      dc.SetROP2(R2_NOT);
      dc.MoveTo(current[vertexCount - 1]);
      dc.LineTo(current[0]);
    });
    state = kEditing;
    GetParent()->GetDlgItem(kNewBox)->EnableWindow(TRUE);
    GetParent()->GetDlgItem(kDeleteBox)->EnableWindow(FALSE);
    GetParent()->GetDlgItem(kMakeContour)->EnableWindow(FALSE);
    // The new box is committed at once.
    setClassCursor(::LoadCursor(nullptr, IDC_ARROW));
    own->Add(new APolyPoints(buffer, vertexCount));
    CString t;
    t.Format("Box %d", own->count());
    dlgitem::AddItem(GetParent(), kBoxList, t);
    dlgitem::SetSel(GetParent(), kBoxList, -1);
    APolyPoints* p = (*own)(own->count() - 1);
    // The closing edge was inverted above, and inverting it again removes it. The markers, drawn
    // with closed 0, then erase the rest of the open contour, and the outline takes its place.
    clipped([&](CDC& dc) {
      dc.SetROP2(R2_NOT);
      dc.MoveTo(current[vertexCount - 1]);
      dc.LineTo(current[0]);
      markers(dc, current, vertexCount, 0);
      outline(dc, p->lpArray(), p->count());
    });
    state = kIdle;
    vertexCount = 0;
    current = buffer;
    boxButtons(1);
    zoomButtons(1);
    return;
  }
  if (state == kEditing) {
    endEdit();
    vertexCount = 0;
    current = buffer;
    boxButtons(1);
    zoomButtons(1);
  }
}

void ACleanAreaWnd::OnLButtonDown(UINT keys, CPoint point) {
  if (zoomMode) {
    ASelRectAlt::OnLButtonDown(keys, point);
    return;
  }
  if (!axis || !graphRect().PtInRect(point)) return;
  if (state == kDrawing) {
    if (vertexCount >= kMaxVertices) return;  // a new box holds 200 vertices at most
    buffer[vertexCount++] = point;
    clipped([&](CDC& dc) {
      if (vertexCount == 1)
        markers(dc, buffer, 1, 0);
      else {
        // Only the new edge and its circle are drawn: the earlier ones are on the screen, and
        // inverting them again would erase them.
        CPoint seg[2] = {buffer[vertexCount - 2], buffer[vertexCount - 1]};
        const int oldRop = dc.SetROP2(R2_NOT);
        dc.MoveTo(seg[0]);
        dc.LineTo(seg[1]);
        dc.Ellipse(seg[1].x - 3, seg[1].y - 3, seg[1].x + 3, seg[1].y + 3);
        dc.SetROP2(oldRop);
      }
    });
    dragged = vertexCount - 1;
    SetCapture();
    if (vertexCount >= 3) GetParent()->GetDlgItem(kMakeContour)->EnableWindow(TRUE);
  } else if (state == kEditing) {
    // A vertex is hit within 3 pixels in both directions, the half size of its circle: one at
    // (100, 50) takes a click at (103, 47) but not at (104, 50).
    for (int i = 0; i < vertexCount; ++i)
      if (std::abs(current[i].x - point.x) <= 3 && std::abs(current[i].y - point.y) <= 3) {
        dragged = i;
        SetCapture();
        ::SetCursor(dragCursor);
        break;
      }
  }
}

void ACleanAreaWnd::OnMouseMove(UINT keys, CPoint point) {
  if (zoomMode) {
    ASelRectAlt::OnMouseMove(keys, point);
    return;
  }
  if (dragged < 0 || dragged >= vertexCount) return;
  CRect g = graphRect();
  // The right and bottom edges lie outside a CRect, hence the - 1: in a graph from 50 to 350 a
  // pointer at 400 gives 349.
  point.x = std::clamp(point.x, g.left, g.right - 1);
  point.y = std::clamp(point.y, g.top, g.bottom - 1);
  if (point == current[dragged]) return;
  const int closed = state == kEditing;
  // The markers are erased with the old vertex and drawn with the new one, so the assignment must
  // stay between the two calls.
  clipped([&](CDC& dc) { markers(dc, current, vertexCount, closed); });
  current[dragged] = point;
  clipped([&](CDC& dc) { markers(dc, current, vertexCount, closed); });
}

void ACleanAreaWnd::OnLButtonUp(UINT keys, CPoint point) {
  if (zoomMode) {
    ASelRectAlt::OnLButtonUp(keys, point);
    return;
  }
  if (dragged >= 0 && ::GetCapture() == m_hWnd) ReleaseCapture();
  dragged = -1;
}

void ACleanAreaWnd::OnRButtonUp(UINT keys, CPoint point) {
  ASelRectAlt::OnRButtonUp(keys, point);
  if (!zoomMode) MakeContour();
}

void ACleanAreaWnd::OnLButtonDblClk(UINT, CPoint point) {
  if (zoomMode || state == kDrawing || !own) return;
  for (int j = 0; j < own->count(); ++j) {
    APolyPoints* p = (*own)(j);
    if (p->count() < 3) continue;
    CRgn r;
    if (r.CreatePolygonRgn(p->lpArray(), p->count(), ALTERNATE) && r.PtInRegion(point)) {
      SelectBox(j);
      return;
    }
  }
}

void ACleanAreaWnd::SendAboutRect(CRect& r) {
  if (CWnd* w = GetParent()->GetDlgItem(kExecuteZoom))
    w->EnableWindow(std::abs(r.Width()) > 2 && std::abs(r.Height()) > 2 ? TRUE : FALSE);
}

void ACleanAreaWnd::Zoom() {
  // Entry 0 of history holds the unzoomed range, so its 8 entries allow 7 zooms on top of each
  // other.
  if (zoomMode || depth >= kZoomHistory - 1 || state == kDrawing) return;
  endEdit();
  vertexCount = 0;
  current = buffer;
  zoomMode = 1;
  SetFlag(wfRubberBand, 1);
  bounds = graphRect();
  region = CRect(-1, -1, -1, -1);
  setClassCursor(zoomCursor);
  CWnd* d = GetParent();
  d->GetDlgItem(kZoom)->EnableWindow(FALSE);
  d->GetDlgItem(kExecuteZoom)->EnableWindow(FALSE);
  d->GetDlgItem(kUnzoom)->EnableWindow(FALSE);
  d->GetDlgItem(kCancelZoom)->EnableWindow(TRUE);
  boxButtons(0);
}

void ACleanAreaWnd::ExecuteZoom() {
  if (!zoomMode || std::abs(region.Width()) <= 2 || std::abs(region.Height()) <= 2 || !axis) return;
  ToMapPixels();
  double x0 = axis->GPXtoRPX(region.left), x1 = axis->GPXtoRPX(region.right);
  double y0 = axis->GPYtoRPY(region.top), y1 = axis->GPYtoRPY(region.bottom);
  TMinMax r = axis->getMinMax();
  // Pixel rows grow downwards and the rectangle can start from different corners, so each pair is
  // put in order before it becomes a range.
  r.x = TMnMx(std::min(x0, x1), std::max(x0, x1));
  r.y = TMnMx(std::min(y0, y1), std::max(y0, y1));
  axis->getMinMax() = r;
  axis->setUpParameters();
  // depth is raised before CancelZoom, whose zoomButtons call then enables Unzoom. Its Invalidate
  // brings the paint that converts the boxes back to window pixels.
  history[++depth] = axis->getMinMax();
  CancelZoom();
}

void ACleanAreaWnd::CancelZoom() {
  if (!zoomMode) return;
  region = CRect(-1, -1, -1, -1);
  SetFlag(wfRubberBand, 0);
  zoomMode = 0;
  setClassCursor(::LoadCursor(nullptr, IDC_ARROW));
  Invalidate();
  zoomButtons(1);
  boxButtons(1);
}

void ACleanAreaWnd::Unzoom() {
  if (depth < 1 || !axis) return;
  if (zoomMode) CancelZoom();
  endEdit();
  vertexCount = 0;
  current = buffer;
  // The indices are taken at the zoomed scale, and then the level below is restored: from depth 2
  // the range in history[1] returns.
  ToMapPixels();
  --depth;
  axis->getMinMax() = history[depth];
  axis->setUpParameters();
  Invalidate();
  zoomButtons(1);
  boxButtons(1);
}

int ACleanAreaWnd::SaveBoxes(const CString& path) {
  if (!axis || !own) return 0;
  ACleanAreaFile file;
  const int pending = convertPending;
  for (int j = 0; j < own->count(); ++j) {
    APolyPoints* p = (*own)(j);
    ACleanAreaFile::Box b;
    AMatrixAccess* a = access();
    for (int i = 0; i < p->count(); ++i) {
      const CPoint v = (*p)(i);
      // Boxes not painted yet still hold map pixel indices.
      b.x.push_back(pending && a ? a->MPXtoRPX(v.x) : axis->GPXtoRPX(v.x));
      b.y.push_back(pending && a ? a->MPYtoRPY(v.y) : axis->GPYtoRPY(v.y));
    }
    file.boxes.push_back(std::move(b));
  }
  if (file.Save(path)) return 1;
  AfxMessageBox("Can`t create file: " + path, MB_OK | MB_ICONSTOP);
  return 0;
}

int ACleanAreaWnd::LoadBoxes(const CString& path) {
  if (!axis || !own) return 0;
  ACleanAreaFile file;
  CString error;
  if (!file.Load(path, &error)) {
    AfxMessageBox(error, MB_OK | MB_ICONSTOP);
    return 0;
  }
  const TMinMax& h = history[0];
  // The check uses the unzoomed range, so boxes outside the current view but on the map are
  // accepted. Up to here own has not been changed.
  if (file.xmin < h.x.min || file.xmax > h.x.max || file.ymin < h.y.min || file.ymax > h.y.max) {
    CString t;
    if (!t.LoadString(10001)) t = "Boxes out of window";
    AfxMessageBox(t, MB_OK | MB_ICONSTOP);
    return 0;
  }
  endEdit();
  for (int j = 0; j < own->count(); ++j) delete (*own)(j);
  own->Free();
  // The new vertices are made in window pixels below, so the flag has to be down, or the next
  // ServiceDraw would convert them as if they were map indices.
  if (convertPending) {
    convertPending = 0;  // nothing left to convert
  }
  for (const ACleanAreaFile::Box& b : file.boxes) {
    std::vector<CPoint> pts;
    for (size_t i = 0; i < b.x.size(); ++i) pts.emplace_back(axis->RPXtoGPX(b.x[i]), axis->RPYtoGPY(b.y[i]));
    own->Add(new APolyPoints(pts.data(), (int)pts.size()));
  }
  refillList();
  active = own->count();
  current = buffer;
  vertexCount = 0;
  state = kIdle;
  Invalidate();
  boxButtons(1);
  return 1;
}

void ACleanAreaWnd::HandBack() {
  if (!own) return;
  if (axis) ToMapPixels();
  // Vertices outside the map are brought onto its edge before the mask is filled from them.
  if (AMatrixAccess* a = access())
    for (int j = 0; j < own->count(); ++j) {
      APolyPoints* p = (*own)(j);
      for (int i = 0; i < p->count(); ++i) {
        CPoint& v = (*p)(i);
        // With 512 columns the last index is 511, so 530 becomes 511. The inner max keeps the
        // limits in order for an empty map, as clamp requires.
        v.x = std::clamp<int>(v.x, 0, std::max(0, a->columns() - 1));
        v.y = std::clamp<int>(v.y, 0, std::max(0, a->rows() - 1));
      }
    }
  // The caller's old polygons are freed and the new ones pass to it by pointer. After that only
  // the array own is deleted, and its null value keeps the destructor and a second call from
  // touching the polygons.
  if (caller) {
    for (int j = 0; j < caller->count(); ++j) delete (*caller)(j);
    caller->Free();
    for (int j = 0; j < own->count(); ++j) caller->Add((*own)(j));
  } else {
    for (int j = 0; j < own->count(); ++j) delete (*own)(j);
  }
  delete own;
  own = nullptr;
}

void ACleanAreaWnd::OnDestroy() {
  setClassCursor(::LoadCursor(nullptr, IDC_ARROW));
  ASelRectAlt::OnDestroy();
}
