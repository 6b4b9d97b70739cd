// The colour-map window: the axis window's tools, plus a cross-section line drawn on the map with its vertex
// table, the profile sampled along it ("Cut"), projections of the map ("Projective on...") and statistics of the
// map over the region bar's ranges. Programs derive from it and build the profile and projection windows in the
// "create" hooks.
#pragma once
#include <interaction/trackers/ATrackerArrayInAxis.h>

#include "maps/AMapCrossSecDlg.h"
#include "maps/Framekit_BaseWnd.h"

class ABAxis;
class AMapAccess;
class Framekit_AreaTracker;

// Statistics of a map over a range.
struct AMapStatistics {
  double min = 1e38;
  double max = -1e38;
  double minX = 0, minY = 0;
  double maxX = 0, maxY = 0;
  double mean = 0;
  double sigma = 0;
  int count = 0;
};

class Framekit_BaseMapWnd : public Framekit_BaseWnd {
  DECLARE_DYNCREATE(Framekit_BaseMapWnd)
public:
  Framekit_BaseMapWnd();
  ~Framekit_BaseMapWnd() override;

  virtual int CreateToolBar();
  // The file a new cross section is stored in: a scratch name in the user's runtime folder.
  virtual CString GetFileNameForCross();
  // Names and header for a new profile window, then CreateCrossWindow.
  virtual int PreCreateCrossWindow(const CString& file, int kind, int order);
  virtual int CreateCrossWindow(const CString& file, const CString& xName, const CString& yName,
                                const CString& title, const CString& header, int order);
  // Takes over axis when it returns nonzero.
  virtual int CreateProjectiveWnd(ABAxis* axis, const CString& title);
  // The projection's kind, angle in degrees and mean flag from the projection dialog; 0 when cancelled.
  virtual int AskProjection(int& kind, double& angle, int& mean);
  virtual void ChangeCrossPoint(double x, double y, int index);

  int GetMenuID() override { return IDR_FK_MAPWND_MENU; }
  void amMenuParse(CMenu* popup) override;
  void ServiceDraw(CDC& dc, CRect& client, CRect& update) override;
  int LButtonDown(CPoint point) override;
  int amSetCursor(CWnd* wnd, const CPoint& point, UINT hitTest, UINT message) override;
  int opCancel() override;
  // Computes and shows the statistics itself; returns null.
  void* GetStatistics(TMinMax& range) override;
  void ShowStatInfo(void* record) override;

  // The vertex table of the open line; 1, or 0 without an axis or with the dialog open already.
  int CreateCrossTbl();
  // The statistics of the first graph's map over the cells inside range.
  int MapStatistics(TMinMax& range, AMapStatistics& out);
  static CString StatisticsText(const AMapStatistics& s);

  AMapCrossSecTbl& CrossTable() { return crossDlg.table; }
  AMapCrossSecDlg& CrossDialog() { return crossDlg; }
  Framekit_AreaTracker* GetCrossTracker() const { return crossTracker; }
  // The access of the axis' first graph, null without one.
  AMatrixAccess* FirstAccess();

protected:
  afx_msg void OnLButtonDblClk(UINT keys, CPoint point);
  afx_msg void OnCrossLine();
  afx_msg void OnCut();
  afx_msg void OnProjective();
  DECLARE_MESSAGE_MAP()

  Framekit_AreaTracker* crossTracker = nullptr;
  AMapCrossSecDlg crossDlg;
  ATrackerArrayInAxis trackers;
};
