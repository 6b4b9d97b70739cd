// The window-pixel trackers drawn over one plot area, owned in drawing order, with the tools that make them:
// the host forwards its mouse messages and paints the array; the array creates, edits, selects and deletes
// shapes, zooms the plot by clicks and back, and fills a bit mask with the union of the shapes.
#pragma once
#include <foundation/ABitArray.h>
#include <foundation/AArray.h>
#include <platcore/CWnd.h>
#include <zid/TMnMx.h>

#include "interaction/trackers/ABaseTracker.h"
#include "interaction/trackers/ATrackerList.h"

class CComboBox;

class ATrackerArray : public ATrackerList<ABaseTracker> {
public:
  ATrackerArray() { range.init(); }
  ATrackerArray(const ATrackerArray& o) = default;
  ATrackerArray& operator=(const ATrackerArray& o) = default;
  ~ATrackerArray() override = default;

  // Creates a tracker of the named class and lets it read its record; null unless it is a screen tracker
  // whose record reads whole.
  virtual ABaseTracker* LoadObject(const CString& className, ABFile& f);
  // No shape under construction, no mode, no zoom history, nothing active.
  virtual void EndWorking();
  // The host's list of areas and tool bar; none here.
  virtual CComboBox* GetComboBox(CWnd* /*wnd*/) { return nullptr; }
  virtual CWnd* GetToolBar(CWnd* /*wnd*/) { return nullptr; }
  virtual void OnLButtonDown(CWnd* wnd, UINT flags, CPoint point);
  virtual void OnMouseMove(CWnd* /*wnd*/, UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnLButtonDblClk(CWnd* wnd, UINT flags, CPoint point);
  virtual int OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  // Repaints the host at once.
  virtual void ChangeTrackState(CWnd* wnd);
  // Applies a new world range to the host; nothing here.
  virtual void SetNewMinMax(CWnd* /*wnd*/, TMinMax& /*newRange*/) {}
  virtual void ZoomBack(CWnd* wnd);
  virtual void BeginMode(CWnd* wnd, int mode);
  virtual void EndMode(CWnd* wnd, int mode);
  virtual ABaseTracker* GetNewTracker(int mode);
  virtual int DelteTracker(CWnd* wnd);
  virtual void FillAreasCB(CWnd* wnd);
  virtual void ChangeActiveTrack(CWnd* wnd, int index);

  // A failed load leaves the array as it was.
  int Load(ABFile& f);
  int Store(ABFile& f);
  int Add(ABaseTracker* t, int makeCurrent);
  // The plot as the host laid it out; the shapes are rescaled when it changed.
  void CheckMinMax(CRect& rect, TMinMax& newRange, int xDir, int yDir);
  void FillMatrixForItem(int index, ABitMatrix& mask, int rows, int columns, TMinMax& cells);
  // The union of all shapes over a map of rows x columns covering cells; every bit without shapes.
  void FillMatrix(ABitMatrix& mask, int rows, int columns, TMinMax& cells);

  int xDirection = 0;
  int yDirection = 0;
  alignas(8) TMinMax range;  // world range of the plot rectangle
  CRect plotRect{-1, -1, -1, -1};

private:
  void fillItem(ABaseTracker* t, ABitMatrix& mask, int rows, int columns, TMinMax& cells);
};
