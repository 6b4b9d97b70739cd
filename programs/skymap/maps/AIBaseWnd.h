// The picture windows of the imager: framekit's axis and map windows on skymap's menus and commands, with a
// value histogram of a region ("Statistics..."), export of the visible map part as a FITS image and printing
// through an off-screen bitmap.
#pragma once
#include <functional>

#include <foundation/AArray.h>
#include <maps/Framekit_BaseMapWnd.h>
#include <maps/Framekit_BaseWnd.h>
#include <maps/Framekit_AreaTracker.h>
#include <maps/Framekit_ProjectiveDlg.h>
#include <maps/Framekit_RectTracker.h>
#include <zid/TMnMx.h>

#include "maps/MapWndIds.h"

class ASelRectBar;
class AMapHeader;
class AMatrixAccess;
template <class T>
class AMatrix;

// The rectangle tracker of the imager's windows.
class AIRectTracker : public Framekit_RectTracker {
  DECLARE_DYNCREATE(AIRectTracker)
public:
  AIRectTracker() = default;
  ABTracker* Duplicate() override { return new AIRectTracker(*this); }
};

// The number of bins of the region histogram.
constexpr int kAIStatBins = 32;

class AIBaseWnd : public Framekit_BaseWnd {
  DECLARE_DYNCREATE(AIBaseWnd)
public:
  AIBaseWnd() = default;
  ~AIBaseWnd() override = default;

  int GetMenuID() override { return IDR_AI_WND_MENU; }
  void amMenuParse(CMenu* popup) override;
  void PrintWindow(CDC& dc, CRect& area, int page) override;
  // The cut applies the six texts only when all parse and each pair differs.
  void amCut(CString& x1, CString& y1, CString& x2, CString& y2, CString& z1, CString& z2) override;
  // Nonzero when computed; the base computes nothing and returns 1.
  virtual int GetRegionStatistics(TMinMax& region, AArray<double>& histogram, double& mean, double& variance);

protected:
  afx_msg void OnRegionStatistics();
  DECLARE_MESSAGE_MAP()
};

// The projection window of a complex map: a graph window with its title text.
class AICPrjMapWnd : public AIBaseWnd {
  DECLARE_DYNCREATE(AICPrjMapWnd)
public:
  AICPrjMapWnd() = default;
  void SetSelRectInfo() override;
  CString text;
};

// The cross-section polyline of the imager's map windows.
class AIAreaTracker : public Framekit_AreaTracker {
  DECLARE_DYNCREATE(AIAreaTracker)
public:
  AIAreaTracker() = default;
  ABTracker* Duplicate() override { return new AIAreaTracker(*this); }
};

// "Projection parameters" on skymap's template.
class AIProjectiveDlg : public Framekit_ProjectiveDlg {
public:
  enum { IDD = IDD_AI_PROJECTION, IDC_KIND = 1065, IDC_ANGLE = 1043, IDC_ANGLE_LABEL = 1049, IDC_MEAN = 1016 };
  explicit AIProjectiveDlg(CWnd* parent = nullptr) : Framekit_ProjectiveDlg(IDD, IDC_ANGLE_LABEL, IDC_MEAN, parent) {}
};

// The cross-section dialog's numbers on skymap's template: the table in 1049, "Aproximation" 1016, the degree
// in 1042, closing cancels the line (32501).
constexpr AMapCrossSecDlg::Ids kAICrossSecIds{IDD_AI_CROSS_SECTION, 1049, 1016, 1042, ID_AI_CANCEL};

class AIBaseMapWnd : public Framekit_BaseMapWnd {
  DECLARE_DYNCREATE(AIBaseMapWnd)
public:
  AIBaseMapWnd() { crossDlg.SetIds(kAICrossSecIds); }
  ~AIBaseMapWnd() override = default;

  int GetMenuID() override { return IDR_AI_MAPWND_MENU; }
  void amMenuParse(CMenu* popup) override;
  void PrintWindow(CDC& dc, CRect& area, int page) override;
  void amCut(CString& x1, CString& y1, CString& x2, CString& y2, CString& z1, CString& z2) override;
  // Histogram (bins of the value pair), mean and variance of the cells inside the region; 0 when none counts.
  virtual int GetRegionStatistics(TMinMax& region, AArray<double>& histogram, double& mean, double& variance);

  // The visible part of the map into a FITS file; 0 with a message when nothing is visible or the write fails.
  int WriteVisibleFits(const CString& path);
  // The cross-section file: a new scratch name in the work folder (framekit's folder without one).
  CString GetFileNameForCross() override;
  // A press in cross-section mode starts the polyline as an AIAreaTracker.
  int LButtonDown(CPoint point) override;
  int AskProjection(int& kind, double& angle, int& mean) override;
  // The areas of "Parameters...".
  ATrackerArrayInAxis& Areas() { return trackers; }
  // The block of cells inside the axis' shown ranges with its range record; 0 when it holds no cell.
  int VisibleBlock(AMatrix<float>& block, TMinMax& range, AMapHeader& header);

protected:
  afx_msg void OnRegionStatistics();
  afx_msg void OnIntoFits();
  DECLARE_MESSAGE_MAP()
};

// Reads the region bar's six fields into r, each pair ascending; 0 when a field does not parse or a pair
// coincides.
int ReadRegionBar(ASelRectBar* bar, TMinMax& r);
// The histogram of the cells of access inside region over the region's value pair; the count of cells.
int RegionHistogram(AMatrixAccess& access, TMinMax& region, AArray<double>& histogram, double& mean,
                    double& variance);
// The "Statistics" graph of a histogram in the modal graph dialog.
void ShowRegionHistogram(CWnd* parent, AArray<double>& histogram, TMnMx& range, double mean, double variance,
                         const CString& xName);
// The text of pane n of the main frame's status bar.
void SetStatusPane(int pane, const CString& text);
