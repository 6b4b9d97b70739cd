// The tool logic both tracker arrays share, for an array A of trackers T (window-pixel or world shapes): modes,
// selection, the area list and the buttons, the double click, the stored list of trackers, deep copies.
#pragma once
#include <platgui/CComboBox.h>

#include "interaction/trackers/TrackerKit.h"
#include "interaction/trackers/TrackerRecords.h"

namespace trk {

template <class A>
void ArrayRedraw(A&, CWnd* wnd) {
  if (wnd && wnd->m_hWnd) {
    wnd->InvalidateRect(nullptr, FALSE);
    wnd->UpdateWindow();
  }
}

template <class A>
void ArrayEndMode(A& a, CWnd* wnd, int m) {
  if (CWnd* bar = a.GetToolBar(wnd)) {
    if (m != TRK_MODE_ZOOM_BACK) CheckButton(bar, ID_TRK_SELECT, true);
    if (m == TRK_MODE_ZOOM && a.zoomHistory.count() > 0) EnableButton(bar, ID_TRK_ZOOM_BACK, true);
    if (m == TRK_MODE_ZOOM_BACK && a.zoomHistory.count() == 0) EnableButton(bar, ID_TRK_ZOOM_BACK, false);
  }
  a.mode = TRK_MODE_EDIT;
}

template <class A>
void ArrayBeginMode(A& a, CWnd* wnd, int m) {
  a.mode = m;
  if (a.building) {
    delete a.building;
    a.building = nullptr;
  }
  a.ChangeTrackState(wnd);
}

template <class A>
void ArrayEndWorking(A& a) {
  delete a.building;
  a.building = nullptr;
  a.mode = TRK_MODE_EDIT;
  a.zoomHistory.Free();
  for (int i = 0; i < a.count(); ++i)
    if (a(i)) a(i)->SetActive(0);
}

// One step back through the zoom history; repaint asks for a repaint of the host afterwards.
template <class A>
void ArrayZoomBack(A& a, CWnd* wnd, bool repaint) {
  const int n = a.zoomHistory.count();
  if (n < 1) return;
  TMinMax r = a.zoomHistory(n - 1);
  a.SetNewMinMax(wnd, r);
  a.zoomHistory.DeleteItems(n - 1, 1);
  if (repaint) ArrayRedraw(a, wnd);
  if (a.zoomHistory.count() == 0) EnableButton(a.GetToolBar(wnd), ID_TRK_ZOOM_BACK, false);
}

template <class A>
void ArrayChangeActiveTrack(A& a, CWnd* wnd, int index) {
  if (index < 0 || index >= a.count() || !a(index)) return;
  bool changed = false;
  if (a.building) {
    delete a.building;
    a.building = nullptr;
    a.EndMode(wnd, TRK_MODE_AREA);
    changed = true;
  }
  for (int i = 0; i < a.count(); ++i)
    if (i != index && a(i) && a(i)->IsActive()) {
      a(i)->SetActive(0);
      changed = true;
    }
  if (!a(index)->IsActive()) {
    a(index)->SetActive(1);
    changed = true;
  }
  a.current = index;
  if (changed) a.ChangeTrackState(wnd);
}

template <class A>
void ArrayFillAreasCB(A& a, CWnd* wnd) {
  CComboBox* list = a.GetComboBox(wnd);
  if (!list) return;
  CWnd* bar = a.GetToolBar(wnd);
  FillAreaList(list, 0);
  EnableAreaButtons(bar, false);
  for (int i = 0; i < a.count(); ++i) {
    AddArea(list, i + 1, false);
    if (a(i) && a(i)->IsActive()) {
      a.current = i;
      SelectArea(list, i);
      EnableAreaButtons(bar, true);
    }
  }
}

// A finished shape joins the array as the current one and appears in the area list.
template <class A, class T>
void ArrayAddFinished(A& a, CWnd* wnd, T* t) {
  const int i = a.Add(t, 1);
  a.EndMode(wnd, a.mode);
  if (CComboBox* list = a.GetComboBox(wnd)) {
    AddArea(list, i + 1, true);
    EnableAreaButtons(a.GetToolBar(wnd), true);
  }
}

// A press with a creation or editing tool: the current shape is left when the press misses it, edited when it
// hits it, or a new shape is drawn.
template <class A, class T>
void ArrayPress(A& a, CWnd* wnd, CPoint point) {
  CWnd* bar = a.GetToolBar(wnd);
  T* cur = a.GetCurItem();
  if (!a.building && cur && cur->IsActive() && cur->HitTest(point, wnd) < 0) {
    cur->SetActive(0);
    a.ChangeTrackState(wnd);
    SelectArea(a.GetComboBox(wnd), -1);
    EnableAreaButtons(bar, false);
  }
  if (a.mode < TRK_MODE_RECT) {
    cur = a.GetCurItem();
    if (cur && cur->IsActive() && cur->HitTest(point, wnd) >= 0) cur->Track(wnd, point, 0, nullptr);
    return;
  }
  T* t = nullptr;
  bool polygon = false;
  for (int bit : {TRK_MODE_RECT, TRK_MODE_ROTATE_RECT, TRK_MODE_ELLIPSE})
    if (a.mode & bit) {
      t = a.GetNewTracker(bit);
      break;
    }
  if (!t && (a.mode & TRK_MODE_AREA)) {
    polygon = true;
    if (!a.building) {
      a.building = a.GetNewTracker(TRK_MODE_AREA);
      if (a.building) EnableAreaButtons(bar, true);
    }
    t = a.building;
  }
  if (!t) return;
  if (!t->TrackRubberBand(wnd, point, 0)) {
    if (polygon) a.building = nullptr;
    delete t;
    return;
  }
  if (!t->IsReady()) return;  // a polygon collects its corners until the double click
  if (polygon) a.building = nullptr;
  ArrayAddFinished(a, wnd, t);
}

// The double click closes the polygon being built, or makes the topmost shape under it current and active.
template <class A, class T>
void ArrayDoubleClick(A& a, CWnd* wnd, CPoint point, bool ignoreInZoom) {
  if (a.building) {
    if (!a.building->TrackReady(wnd, point)) return;
    T* t = a.building;
    a.building = nullptr;
    ArrayAddFinished(a, wnd, t);
    return;
  }
  if (ignoreInZoom && (a.mode & TRK_MODE_ZOOM)) return;
  int hit = -1;
  for (int i = a.count() - 1; i >= 0; --i)
    if (a(i) && a(i)->HitTest(point, wnd) >= 0) {
      hit = i;
      break;
    }
  if (hit < 0) return;
  T* cur = a.GetCurItem();
  if (hit != a.current) {
    a.current = hit;
    a(hit)->SetActive(1);
    if (cur) cur->SetActive(0);
  } else if (!a(hit)->IsActive()) {
    a(hit)->SetActive(1);
  } else {
    return;
  }
  a.ChangeTrackState(wnd);
  SelectArea(a.GetComboBox(wnd), a.current);
  EnableAreaButtons(a.GetToolBar(wnd), true);
}

// The cursor of the tool, else of the shape being built or the current one.
template <class A>
int ArraySetCursor(A& a, CWnd* wnd, UINT hitTest) {
  if (a.mode & TRK_MODE_ZOOM) {
    ::SetCursor(a.zoomCursor);
    return 1;
  }
  if (a.mode & (TRK_MODE_RECT | TRK_MODE_ROTATE_RECT | TRK_MODE_AREA | TRK_MODE_ELLIPSE)) {
    ::SetCursor(a.drawCursor);
    return 1;
  }
  if (a.building) return a.building->SetCursor(wnd, hitTest);
  if (auto* cur = a.GetCurItem()) return cur->SetCursor(wnd, hitTest);
  return 0;
}

// The mask of the array: every bit without trackers, else the union of fillItem(i) for all trackers.
template <class A, class F>
void ArrayFillMatrix(A& a, ABitMatrix& mask, F&& fillItem) {
  if (a.count() == 0) {
    mask = 1;
    return;
  }
  mask = 0;
  for (int i = 0; i < a.count(); ++i)
    if (a(i)) fillItem(a(i));
}

// Every tracker under its class name, then its record.
template <class A>
int ArrayStoreItems(A& a, ABFile& f) {
  for (int i = 0; i < a.count(); ++i)
    if (!a(i) || !WriteTrackerClassName(f, *a(i)) || !a(i)->Store(f)) return 0;
  return 1;
}

// n trackers by class name into list; 0 at the first that cannot be read whole. Every record takes at least its
// name and a tracker head, so a count the file cannot hold is refused before anything is read.
template <class A, class List>
int ArrayLoadItems(A& a, ABFile& f, int n, List& list) {
  if (n < 0 || (int64_t)n > f.Remaining() / (kTrackerClassNameSize + (int64_t)sizeof(TrackerBaseRecord))) return 0;
  for (int i = 0; i < n; ++i) {
    CString name;
    if (!ReadTrackerClassName(f, name)) return 0;
    auto* t = a.LoadObject(name, f);
    if (!t) return 0;
    if (list.Add(t) < 0) {
      delete t;
      return 0;
    }
  }
  return 1;
}

// Replaces the trackers of a by those of list, which lets go of them.
template <class A, class List>
void ArrayTakeItems(A& a, List& list) {
  a.Free();
  for (int i = 0; i < list.count(); ++i) a.Add(list(i), 0);
  list.SetItemAutoDelete(0);
}

}  // namespace trk
