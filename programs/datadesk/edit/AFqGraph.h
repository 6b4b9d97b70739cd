// The frequency view's drawing: one record's values against frequency, the fitted curve of its amplitudes, and
// the paged window that shows one record per page and flags the values inside a rubber band.
#pragma once
#include <memory>

#include "axes/AGraph.h"
#include "windows/AAxisWnd.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

class A2DAxisMulti;
class ABAproximation;
class ABitArray;
class AUVXFile;
class AUVXFreqs;

class AFqGraph : public AGraph {
public:
  // band: the view band (minimum, maximum) in Hz, not owned; item 0 starts a new panel.
  AFqGraph(ABAxis* axis, int item, AUVXFile* file, const ABitArray* mask, const AUVXFreqs* freqs, int stokes,
           int part, int snr, int record, const double* band);

  CString& getOY(CString& name) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  // Flags or unflags the values in the rectangle and writes them back; 1 when one changed, 0 when none, -1 on
  // a failed read or write (error set).
  int FlagRegion(double x1, double y1, double x2, double y2, int flag, CString& error);
  int record() const { return record_; }
  int part() const { return part_; }

private:
  int Load();

  AUVXFile* file_;
  const ABitArray* mask_;
  const AUVXFreqs* freqs_;
  int stokes_, part_, snr_, record_;
  const double* band_;
  AUVXGroup group_;
  AUVXVisibility vis_;
};

// The fitted curve over the panel's x range, with "alpha = ..., a = ..." for the power law.
class AFqAprGraph : public AGraph {
public:
  AFqAprGraph(ABAxis* axis, ABAproximation* fit, int type);  // takes the fit
  ~AFqAprGraph() override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

private:
  std::unique_ptr<ABAproximation> fit_;
  int type_;
};

class AFqGraphWnd : public AAxisWnd {
public:
  enum { IDC_PAGE = 1017 };
  AFqGraphWnd();

  A2DAxisMulti* Multi() const;
  // The panel (1-based) the last click chose, 0 for none.
  int selected = 0;
  // Turns to the page (clamped): scroll bar, the parent's page combo, repaint.
  void ShowPage(int page);
  // Flags (1) or unflags (0) the selection of the chosen panel; what FlagRegion gave.
  int FlagSelection(int flag);

  int GetPages(HDC printer) override;
  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  void PrintWindow(CDC& dc, CRect& area, int page) override;
  void ServiceDraw(CDC& dc, CRect& client, CRect& update) override;
  void SetUpWindow() override;

protected:
  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnFlag();
  afx_msg void OnUnflag();
  // Prints the pages through the print dialog, as "Frequency graphs".
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()

  bool HasSelection() const { return region.left >= 0 && region.Width() >= 2; }
};

#define IDR_FQ_GRAPH_MENU 184
#define ID_FQ_FLAG 32796
#define ID_FQ_UNFLAG 32795
#define ID_FQ_PRINT 32852
