/*
 * Owns the set of world-coordinate shapes and connects it to one plot axis. Most mouse, mode, list
 * and drawing work goes to the shared trk::Array functions, which get this object as their first
 * argument. What is done here is mainly the part that needs the axis: binding new, added and
 * loaded shapes to it, keeping clicks inside its graph rectangle and turning pixels into a zoomed
 * range. A shape still being drawn is held in building, apart from the list, so axis changes,
 * deletion and loading deal with it separately. The mask functions turn world outlines into map
 * cells and fill them.
 */
#include "interaction/trackers/ARPTrackerArray.h"

#include <platgui/winapi.h>

#include "axes/ABAxis.h"
#include "axes/AMatrixAccess.h"
#include "interaction/trackers/AAreaBitFill.h"
#include "interaction/trackers/ARPAreaTracker.h"
#include "interaction/trackers/ARPEllipseTracker.h"
#include "interaction/trackers/ARPRectTracker.h"
#include "interaction/trackers/ARPRotateRectTracker.h"
#include "interaction/trackers/TrackerArrayOps.h"

ABTracker* ARPTrackerArray::LoadObject(const CString& className, ABFile& f) {
  ABTracker* t = CreateTrackerByName<ABTracker>(className, f);
  if (t) t->SetAxis(axis);
  return t;
}

void ARPTrackerArray::EndWorking() { trk::ArrayEndWorking(*this); }

void ARPTrackerArray::SetAxisItems(ABAxis* a) {
  for (int i = 0; i < count(); ++i)
    if ((*this)(i)) (*this)(i)->SetAxis(a);
  if (building) building->SetAxis(a);
}

void ARPTrackerArray::SetAxis(ABAxis* a) {
  axis = a;
  SetAxisItems(a);
}

// The shape is bound to the axis before it enters the list. A negative index from the base leaves
// the current selection alone.
int ARPTrackerArray::Add(ABTracker* t, int makeCurrent) {
  if (t) t->SetAxis(axis);
  const int i = APtrArray<ABTracker*>::Add(t);
  if (i >= 0 && makeCurrent) current = i;
  return i;
}

// The mode bits are tested in a fixed order and the first match wins, so a mode with both the
// rectangle and the ellipse bit gives a rectangle. Without a shape bit the result is null.
ABTracker* ARPTrackerArray::GetNewTracker(int m) {
  ABTracker* t = nullptr;
  if (m & TRK_MODE_RECT)
    t = new ARPRectTracker;
  else if (m & TRK_MODE_ROTATE_RECT)
    t = new ARPRotateRectTracker;
  else if (m & TRK_MODE_ELLIPSE)
    t = new ARPEllipseTracker;
  else if (m & TRK_MODE_AREA)
    t = new ARPAreaTracker;
  if (t) t->SetAxis(axis);
  return t;
}

void ARPTrackerArray::OnLButtonDown(CWnd* wnd, unsigned int, CPoint point) {
  if (axis && !axis->getGraphRect().PtInRect(point)) return;
  if (mode & TRK_MODE_ZOOM) {
    if (!axis) return;
    // r refers to the axis's own range, so it has to go into the history before SetNewMinMax
    // writes the zoomed one over it.
    TMinMax& r = axis->getMinMax();
    TMinMax zoomed = trk::ZoomedRange(r, axis->GPXtoRPX(point.x), axis->GPYtoRPY(point.y), zoomScale);
    zoomHistory.Add(r);
    SetNewMinMax(wnd, zoomed);
    trk::EnableButton(GetToolBar(wnd), ID_TRK_ZOOM_BACK, true);
    return;
  }
  trk::ArrayPress<ARPTrackerArray, ABTracker>(*this, wnd, point);
}

void ARPTrackerArray::OnLButtonDblClk(CWnd* wnd, unsigned int, CPoint point) {
  trk::ArrayDoubleClick<ARPTrackerArray, ABTracker>(*this, wnd, point, true);
}

int ARPTrackerArray::OnSetCursor(CWnd* wnd, unsigned int hitTest, unsigned int) {
  if (!axis || !wnd) return 0;
  const CPoint p = trk::CursorInClient(wnd);
  if (!axis->getGraphRect().PtInRect(p)) return 0;
  return trk::ArraySetCursor(*this, wnd, hitTest);
}

void ARPTrackerArray::ChangeTrackState(CWnd* wnd) { trk::ArrayRedraw(*this, wnd); }

void ARPTrackerArray::SetNewMinMax(CWnd* wnd, TMinMax& r) {
  if (!axis) return;
  axis->getMinMax() = r;
  trk::ArrayRedraw(*this, wnd);
}

void ARPTrackerArray::ZoomBack(CWnd* wnd) { trk::ArrayZoomBack(*this, wnd, false); }

void ARPTrackerArray::BeginMode(CWnd* wnd, int m) { trk::ArrayBeginMode(*this, wnd, m); }

void ARPTrackerArray::EndMode(CWnd* wnd, int m) { trk::ArrayEndMode(*this, wnd, m); }

void ARPTrackerArray::ChangeActiveTrack(CWnd* wnd, int index) { trk::ArrayChangeActiveTrack(*this, wnd, index); }

void ARPTrackerArray::FillAreasCB(CWnd* wnd) { trk::ArrayFillAreasCB(*this, wnd); }

int ARPTrackerArray::CopyTracker(CWnd* wnd) {
  ABTracker* cur = GetCurItem();
  if (!cur) return 0;
  ABTracker* copy = cur->Duplicate();
  if (!copy) return 0;
  // The copy takes over the active state from its source. The two lie on top of each other, and
  // the next drag is meant for the copy.
  copy->SetActive(1);
  cur->SetActive(0);
  const int i = Add(copy, 1);
  ChangeTrackState(wnd);
  trk::AddArea(GetComboBox(wnd), i + 1, true);
  return 1;
}

int ARPTrackerArray::DelteTracker(CWnd* wnd) {
  CWnd* bar = GetToolBar(wnd);
  // A shape still under construction is dropped first, and the finished shapes are then left
  // untouched. Only when there is none does the current shape go, and only if it is active.
  if (building) {
    delete building;
    building = nullptr;
    trk::EnableAreaButtons(bar, false);
    if (mode & TRK_MODE_AREA) EndMode(wnd, TRK_MODE_AREA);
    ChangeTrackState(wnd);
    return 1;
  }
  ABTracker* cur = GetCurItem();
  if (!cur || !cur->IsActive()) return 0;
  DeleteItems(current, 1);
  if (CComboBox* list = GetComboBox(wnd)) {
    trk::FillAreaList(list, count());
    trk::EnableAreaButtons(bar, false);
  }
  // Deleting the last of three shapes leaves current at 2 with a count of 2, so it steps back to
  // 1. Deleting the only shape gives -1.
  if (current > count() - 1) current = count() - 1;
  ChangeTrackState(wnd);
  return 1;
}

int ARPTrackerArray::Store(ABFile& f) {
  const RPTrackerArrayRecord h{current, count()};
  if (!WriteRecord(f, h)) return 0;
  return trk::ArrayStoreItems(*this, f);
}

int ARPTrackerArray::Load(ABFile& f) {
  RPTrackerArrayRecord h;
  if (!ReadRecord(f, h)) return 0;
  // The shapes are read into a local list, and the members change only once all of them have
  // arrived. That is how a failed load keeps the old set.
  APtrArray<ABTracker*> list(0, 0, 256);
  if (!trk::ArrayLoadItems(*this, f, h.count, list)) return 0;
  delete building;
  building = nullptr;
  mode = TRK_MODE_EDIT;
  zoomHistory.Free();
  trk::ArrayTakeItems(*this, list);
  // The stored index refers to the loaded shapes, so it is set after they have been taken over.
  SetCurItemNo(h.current);
  return 1;
}

void ARPTrackerArray::fillItem(ABTracker* t, ABitMatrix& mask, int rows, int columns, TMinMax& range) {
  AArray<APoint<double>> outline;
  t->GetAreaPoints(outline, -1);
  const AMnMxMCTransform toCell(range, rows, columns);
  AArray<CPoint> cells;
  cells.GrowBy(outline.count());
  // If the cell array could not be grown to the outline's length, the shape is left out and the
  // mask stays unchanged.
  if (cells.count() != outline.count()) return;
  for (int i = 0; i < outline.count(); ++i)
    cells(i) = CPoint(toCell.RPXtoMPX(outline(i).x), toCell.RPYtoMPY(outline(i).y));
  AAreaBitFill().FillMatrix(mask, cells.lpArray(), cells.count());
}

void ARPTrackerArray::FillMatrixForItem(int index, ABitMatrix& mask, int rows, int columns, TMinMax& range) {
  if (index >= 0 && index < count() && (*this)(index)) fillItem((*this)(index), mask, rows, columns, range);
}

void ARPTrackerArray::FillMatrix(ABitMatrix& mask, int rows, int columns, TMinMax& range) {
  trk::ArrayFillMatrix(*this, mask, [&](auto* t) { fillItem(t, mask, rows, columns, range); });
}
