/*
 * Keeps window-pixel shapes in step with a plot area and turns clicks into shapes, zooms and bit
 * masks. The host reports its layout through CheckMinMax, which rescales the shapes and then
 * stores plotRect, range and the axis directions; clicks, the cursor test and mask filling read
 * them from there. A zoom hands a new range to SetNewMinMax and leaves range itself alone, so it
 * takes hold here at the next CheckMinMax. Much of the editing and mode handling goes to the trk
 * templates, which are given the array itself.
 */
#include "interaction/trackers/ATrackerArray.h"

#include <platgui/winapi.h>

#include "axes/AMatrixAccess.h"
#include "interaction/trackers/AAreaBitFill.h"
#include "interaction/trackers/AAreaTracker.h"
#include "interaction/trackers/AEllipseTracker.h"
#include "interaction/trackers/ARectTracker.h"
#include "interaction/trackers/ARotateRectTracker.h"
#include "interaction/trackers/TrackerArrayOps.h"

ABaseTracker* ATrackerArray::LoadObject(const CString& className, ABFile& f) {
  return CreateTrackerByName<ABaseTracker>(className, f);
}

void ATrackerArray::EndWorking() { trk::ArrayEndWorking(*this); }

int ATrackerArray::Add(ABaseTracker* t, int makeCurrent) {
  // A negative index from the base leaves current as it was.
  const int i = APtrArray<ABaseTracker*>::Add(t);
  if (i >= 0 && makeCurrent) current = i;
  return i;
}

void ATrackerArray::CheckMinMax(CRect& rect, TMinMax& r, int xDir, int yDir) {
  const bool same = rect == plotRect && r.x.min == range.x.min && r.x.max == range.x.max &&
                    r.y.min == range.y.min && r.y.max == range.y.max && r.z.min == range.z.min &&
                    r.z.max == range.z.max;
  // While x.max is below x.min the stored range gives no old scale to convert from, so the shapes
  // keep their pixels and just the new layout is recorded.
  if (!same && range.x.max >= range.x.min) {
    for (int i = 0; i < count(); ++i)
      if ((*this)(i)) (*this)(i)->Scale(plotRect, range, rect, r, xDir, yDir);
    if (building) building->Scale(plotRect, range, rect, r, xDir, yDir);
  }
  // Stored after the scaling, since Scale needs the old layout beside the new one.
  plotRect = rect;
  range = r;
  xDirection = xDir;
  yDirection = yDir;
}

void ATrackerArray::OnLButtonDown(CWnd* wnd, UINT, CPoint point) {
  if (!plotRect.PtInRect(point)) return;
  if (!(mode & TRK_MODE_ZOOM)) {
    trk::ArrayPress<ATrackerArray, ABaseTracker>(*this, wnd, point);
    return;
  }
  // An empty or reversed x range gives no usable world position for the click, so the zoom is
  // dropped before the history changes.
  if (!(range.x.max > range.x.min)) return;
  const RectMinMaxTransform t(plotRect, range, xDirection, yDirection);
  const TMinMax zoomed = trk::ZoomedRange(range, t.GPXtoRPX(point.x), t.GPYtoRPY(point.y), zoomScale);
  // The old range goes on the history before the host is told, so that ZoomBack can return to it.
  zoomHistory.Add(range);
  TMinMax next = zoomed;
  SetNewMinMax(wnd, next);
  trk::EnableButton(GetToolBar(wnd), ID_TRK_ZOOM_BACK, true);
}

void ATrackerArray::OnLButtonDblClk(CWnd* wnd, UINT, CPoint point) {
  trk::ArrayDoubleClick<ATrackerArray, ABaseTracker>(*this, wnd, point, false);
}

int ATrackerArray::OnSetCursor(CWnd* wnd, UINT hitTest, UINT) {
  if (!wnd) return 0;
  const CPoint p = trk::CursorInClient(wnd);
  if (!plotRect.PtInRect(p)) return 0;
  return trk::ArraySetCursor(*this, wnd, hitTest);
}

void ATrackerArray::ChangeTrackState(CWnd* wnd) { trk::ArrayRedraw(*this, wnd); }

void ATrackerArray::ZoomBack(CWnd* wnd) { trk::ArrayZoomBack(*this, wnd, true); }

void ATrackerArray::BeginMode(CWnd* wnd, int m) { trk::ArrayBeginMode(*this, wnd, m); }

void ATrackerArray::EndMode(CWnd* wnd, int m) { trk::ArrayEndMode(*this, wnd, m); }

// The bits are tested in this order, so with several set the first match wins; a mode with none of
// the four gives null. The new object passes to the caller.
ABaseTracker* ATrackerArray::GetNewTracker(int m) {
  if (m & TRK_MODE_RECT) return new ARectTracker;
  if (m & TRK_MODE_ROTATE_RECT) return new ARotateRectTracker;
  if (m & TRK_MODE_ELLIPSE) return new AEllipseTracker;
  if (m & TRK_MODE_AREA) return new AAreaTracker;
  return nullptr;
}

// A polygon under construction goes first and the finished shapes stay; otherwise the current
// shape goes, provided it is active. Returns 0 when neither applies.
int ATrackerArray::DelteTracker(CWnd* wnd) {
  CWnd* bar = GetToolBar(wnd);
  if (building) {
    delete building;
    building = nullptr;
    trk::EnableAreaButtons(bar, false);
    if (mode & TRK_MODE_AREA) EndMode(wnd, TRK_MODE_AREA);
    ChangeTrackState(wnd);
    return 1;
  }
  ABaseTracker* cur = GetCurItem();
  if (!cur || !cur->IsActive()) return 0;
  const int at = current;
  DeleteItems(at, 1);
  if (CComboBox* list = GetComboBox(wnd)) {
    // The list rows run parallel to the array, so the row to drop has the index the shape had.
    if (list->m_hWnd) {
      list->DeleteString((UINT)at);
      list->SetCurSel(-1);
    }
    trk::EnableAreaButtons(bar, false);
  }
  // Deleting the last of three shapes moves current from 2 to 1; deleting the sole shape makes it
  // -1, which GetCurItem reads as none.
  if (current > count() - 1) current = count() - 1;
  ChangeTrackState(wnd);
  return 1;
}

void ATrackerArray::FillAreasCB(CWnd* wnd) { trk::ArrayFillAreasCB(*this, wnd); }

void ATrackerArray::ChangeActiveTrack(CWnd* wnd, int index) { trk::ArrayChangeActiveTrack(*this, wnd, index); }

void ATrackerArray::fillItem(ABaseTracker* t, ABitMatrix& mask, int rows, int columns, TMinMax& cells) {
  AArray<CPoint> pts;
  t->GetAreaPoints(pts);
  const RectMinMaxTransform toWorld(plotRect, range, xDirection, yDirection);
  const AMnMxMCTransform toCell(cells, rows, columns);
  // Each outline point goes from pixel to world by the plot's scale, then to a cell by the range
  // the mask covers.
  for (int i = 0; i < pts.count(); ++i)
    pts(i) = CPoint(toCell.RPXtoMPX(toWorld.GPXtoRPX(pts(i).x)), toCell.RPYtoMPY(toWorld.GPYtoRPY(pts(i).y)));
  AAreaBitFill().FillMatrix(mask, pts.lpArray(), pts.count());
}

void ATrackerArray::FillMatrixForItem(int index, ABitMatrix& mask, int rows, int columns, TMinMax& cells) {
  if (index >= 0 && index < count() && (*this)(index)) fillItem((*this)(index), mask, rows, columns, cells);
}

void ATrackerArray::FillMatrix(ABitMatrix& mask, int rows, int columns, TMinMax& cells) {
  trk::ArrayFillMatrix(*this, mask, [&](auto* t) { fillItem(t, mask, rows, columns, cells); });
}

int ATrackerArray::Load(ABFile& f) {
  TrackerArrayRecord h;
  if (!ReadRecord(f, h)) return 0;
  // The shapes are read into a separate list, so a bad record returns before a member has changed.
  APtrArray<ABaseTracker*> list(0, 0, 256);
  if (!trk::ArrayLoadItems(*this, f, h.count, list)) return 0;
  delete building;
  building = nullptr;
  mode = TRK_MODE_EDIT;
  zoomHistory.Free();
  trk::ArrayTakeItems(*this, list);
  xDirection = h.xDirectionAgain;
  yDirection = h.yDirection;
  range = h.range;
  plotRect = h.plot;
  // Comes after the items are taken, because SetCurItemNo checks the index against the new count.
  SetCurItemNo(h.current);
  return 1;
}

int ATrackerArray::Store(ABFile& f) {
  // xDirection is written twice, and Load takes its value from the second copy.
  const TrackerArrayRecord h{current, xDirection, yDirection, range, plotRect, xDirection, count()};
  if (!WriteRecord(f, h)) return 0;
  return trk::ArrayStoreItems(*this, f);
}
