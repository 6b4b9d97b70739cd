// What both tracker arrays hold besides their trackers: the current one, the polygon being built, the tool mode,
// the zoom factor and history, the tools' cursors; deep copies of all of it.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CWnd.h>
#include <zid/TMnMx.h>

#include "interaction/trackers/TrackerIds.h"

class CDC;

namespace trk {
HCURSOR ZoomCursor();
HCURSOR DrawCursor();
int ZoomFactorAt(int position);
int ZoomPositionOf(int factor);
}  // namespace trk

template <class T>
class ATrackerList : public APtrArray<T*> {
public:
  ATrackerList() : APtrArray<T*>(0, 0, 256), zoomCursor(trk::ZoomCursor()), drawCursor(trk::DrawCursor()) {}
  ATrackerList(const ATrackerList& o) : APtrArray<T*>(0, 0, 256) { copyFrom(o); }
  ATrackerList& operator=(const ATrackerList& o) {
    if (this == &o) return *this;
    delete building;
    building = nullptr;
    this->Free();
    copyFrom(o);
    return *this;
  }
  ~ATrackerList() override {
    delete building;
    building = nullptr;
    zoomHistory.Free();
  }

  T* GetCurItem() { return current >= 0 && current < this->count() ? (*this)(current) : nullptr; }
  // Indexes outside the array become -1.
  void SetCurItemNo(int index) { current = index >= 0 && index < this->count() ? index : -1; }
  // The factor at a position of the zoom menu (x2, x3, x4, x6, x8).
  void SetZoomScaleNo(int position) {
    if (const int f = trk::ZoomFactorAt(position)) zoomScale = f;
  }
  int GetZoomScaleNo() const { return trk::ZoomPositionOf(zoomScale); }
  // Every tracker in order, then the one being built.
  void Draw(CDC* dc, CWnd* wnd) {
    for (int i = 0; i < this->count(); ++i)
      if ((*this)(i)) (*this)(i)->Draw(dc, wnd);
    if (building) building->Draw(dc, wnd);
  }

  int zoomScale = 2;
  int current = -1;
  T* building = nullptr;  // the polygon being built, owned
  int mode = TRK_MODE_EDIT;
  AArray<TMinMax> zoomHistory{0, 0, 256};  // ranges before each zoom, the last pushed last
  HCURSOR zoomCursor = nullptr;
  HCURSOR drawCursor = nullptr;

private:
  void copyFrom(const ATrackerList& o) {
    for (int i = 0; i < o.count(); ++i)
      if (T* t = o.lpArray()[i])
        if (T* copy = static_cast<T*>(t->Duplicate())) APtrArray<T*>::Add(copy);
    building = o.building ? static_cast<T*>(o.building->Duplicate()) : nullptr;
    zoomScale = o.zoomScale;
    current = o.current;
    mode = o.mode;
    zoomHistory = o.zoomHistory;
    zoomCursor = o.zoomCursor;
    drawCursor = o.drawCursor;
  }
};
