// The world-coordinate shapes drawn over one plot (CLEAN boxes, selection areas), owned and bound to the plot's
// axis: the array turns clicks into creating, selecting, moving, resizing, duplicating and deleting shapes,
// zooms the axis in and back, keeps the host's area list and tool bar in step, stores the set by class name and
// makes a bit mask of it over a map. An empty set means the whole map.
#pragma once
#include <foundation/ABitArray.h>
#include <foundation/AArray.h>
#include <platcore/CWnd.h>
#include <zid/TMnMx.h>

#include "interaction/trackers/ABTracker.h"
#include "interaction/trackers/ATrackerList.h"

class ABAxis;
class CComboBox;

class ARPTrackerArray : public ATrackerList<ABTracker> {
public:
  ARPTrackerArray() = default;
  ARPTrackerArray(const ARPTrackerArray& o) = default;
  ARPTrackerArray& operator=(const ARPTrackerArray& o) = default;
  ~ARPTrackerArray() override = default;

  // A tracker of the named class that read its record whole, bound to the axis; null for an unknown class, a
  // class that is not a world tracker, or a record cut short.
  virtual ABTracker* LoadObject(const CString& className, ABFile& f);
  virtual void EndWorking();
  // The host's list of areas and tool bar (a tool bar window answering TB_ENABLEBUTTON and TB_CHECKBUTTON);
  // none here.
  virtual CComboBox* GetComboBox(CWnd* /*wnd*/) { return nullptr; }
  virtual CWnd* GetToolBar(CWnd* /*wnd*/) { return nullptr; }
  virtual void OnLButtonDown(CWnd* wnd, unsigned int flags, CPoint point);
  virtual void OnMouseMove(CWnd* /*wnd*/, unsigned int /*flags*/, CPoint /*point*/) {}
  virtual void OnLButtonDblClk(CWnd* wnd, unsigned int flags, CPoint point);
  virtual int OnSetCursor(CWnd* wnd, unsigned int hitTest, unsigned int message);
  virtual void ChangeTrackState(CWnd* wnd);
  // The range into the axis, then a repaint.
  virtual void SetNewMinMax(CWnd* wnd, TMinMax& range);
  virtual void ZoomBack(CWnd* wnd);
  virtual void BeginMode(CWnd* wnd, int mode);
  virtual void EndMode(CWnd* wnd, int mode);
  virtual ABTracker* GetNewTracker(int mode);
  virtual int DelteTracker(CWnd* wnd);
  virtual void FillAreasCB(CWnd* wnd);
  virtual void ChangeActiveTrack(CWnd* wnd, int index);

  void SetAxis(ABAxis* a);
  void SetAxisItems(ABAxis* a);
  ABAxis* GetAxis() const { return axis; }
  int Add(ABTracker* t, int makeCurrent);
  // The current shape's copy lies over it and becomes current; 0 without a current shape.
  int CopyTracker(CWnd* wnd);
  // A failed load leaves the array as it was.
  int Load(ABFile& f);
  int Store(ABFile& f);
  // The union of the shapes over a map of rows x columns covering range (every bit without shapes).
  void FillMatrix(ABitMatrix& mask, int rows, int columns, TMinMax& range);
  // Shape index alone, added to what the mask holds.
  void FillMatrixForItem(int index, ABitMatrix& mask, int rows, int columns, TMinMax& range);

  ABAxis* axis = nullptr;  // not owned

private:
  void fillItem(ABTracker* t, ABitMatrix& mask, int rows, int columns, TMinMax& range);
};
