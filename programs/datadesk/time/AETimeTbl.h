// The time-interval table: the intervals of a file with a mark each (marked = to be deleted), from the file's
// scan list or in fixed steps.
#pragma once
#include <platgui/CDialog.h>

#include "foundation/AArray.h"
#include "interaction/tables/AMarkTable.h"
#include "time/AETimeItem.h"

class AUVXFile;

class AETimeTbl : public AMarkTable {
public:
  AETimeTbl();

  // Keeps the three (not owned) and builds the table.
  void SetIntervals(AETimeItems* intervals, double from, double to, AUVXFile* file);
  void BuildIntervalTable();
  // The intervals from `from` to `to` in steps of s (at least one).
  void FillFixedStep(double step);
  // The intervals of the file's "SL" scans; 0 when the file has none.
  int FillFromScanList();
  int HasScanList() const;

  int IsMarked(int k) const { return k >= 0 && k < marks.count() && marks(k); }
  void SetMark(int k, bool on) { if (k >= 0 && k < marks.count()) marks(k) = on; }
  const AArray<bool>& Marks() const { return marks; }

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  void changeCell(int row, int col) override;
  CString cellAsStr(int row, int col, void* spare) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;

  AETimeItems* intervals = nullptr;
  double from = 1e38;
  double to = -1e38;
  AUVXFile* file = nullptr;

protected:
  afx_msg void OnFixedStep();
  afx_msg void OnLoadZfx();
  afx_msg void OnLoadSL();
  afx_msg void OnMarkAllRows();
  afx_msg void OnUnmarkAllRows();
  DECLARE_MESSAGE_MAP()

  AArray<bool> marks;
};

// "Time step": a step in seconds, 1 to 3600.
class AETimeStepDlg : public CDialog {
public:
  explicit AETimeStepDlg(CWnd* parent = nullptr);
  double step = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

// "Select delete time interval(s)": the interval table in place of control 1012.
class AETimeDelDlg : public CDialog {
public:
  AETimeDelDlg(AETimeItems* intervals, double from, double to, AUVXFile* file, CWnd* parent = nullptr);
  AETimeTbl table;

protected:
  BOOL OnInitDialog() override;
  AETimeItems* intervals_;
  double from_, to_;
  AUVXFile* file_;
};
