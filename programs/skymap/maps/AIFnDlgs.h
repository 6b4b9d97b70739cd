// The editors of the frame's colour and contour transfer functions: the function line, the palette strips of the
// colour function, the level ticks and the table of the chosen levels in percent.
#pragma once
#include <axes/AAxisColorOP.h>
#include <axes/AAxisLevelOP.h>
#include <platgui/CDialog.h>
#include <tables/ATableWnd.h>
#include <windows/ABWindow.h>
#include <windows/ALineWnd.h>

class AIColorFnLineWnd : public ALineWnd {
public:
  void SendAboutPoint(int index) override;
  AAxisColorOP* op = nullptr;
  CWnd* picture = nullptr;
};

// The colour scales of the two palette parts as the operator maps [-0.2, 1.0].
class AIPalFnWnd : public ABWindow {
public:
  AIPalFnWnd() { SetFlag(wfNoWaitCursor, 1); }
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  AAxisColorOP* op = nullptr;
};

class AIColorFnDlg : public CDialog {
public:
  enum { IDD = 140, IDC_LINE = 1009, IDC_PICTURE = 1011 };
  explicit AIColorFnDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  void SetParameters(AAxisColorOP* op);

  AIColorFnLineWnd line;
  AIPalFnWnd palette;

protected:
  BOOL OnInitDialog() override;
};

class AIContourFnDlg;

class AIContourFnLineWnd : public ALineWnd {
public:
  void SendAboutPoint(int index) override;
  void SendAboutChange(int) override {}
  AAxisLevelOP* op = nullptr;
  AIContourFnDlg* owner = nullptr;
};

// The level values as ticks over [-0.2, 1.0].
class AIContourPicWnd : public ABWindow {
public:
  AIContourPicWnd() { SetFlag(wfNoWaitCursor, 1); }
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  AAxisLevelOP* op = nullptr;
};

// One row: the last n level values in percent, each editable between its neighbours.
class AILineFnTable : public ATableWnd {
public:
  void SetParameters(AAxisLevelOP* op);
  CString strCell(int row, int col) override;
  CString cellAsStr(int row, int col, void* spare) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  int setCellStr(int row, int col, const CString& text) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  virtual void LevelsChanged();

  // Level value of column k (from 1).
  double& Level(int k);

  AAxisLevelOP* op = nullptr;
  AIContourFnDlg* owner = nullptr;
};

class AIContourFnDlg : public CDialog {
public:
  enum { IDD = 139, IDC_LINE = 1009, IDC_PICTURE = 1011, IDC_TABLE = 1012 };
  explicit AIContourFnDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  void SetParameters(AAxisLevelOP* op);
  // After the function changed in the line window or the table.
  void FromLine();
  void FromTable();

  AIContourFnLineWnd line;
  AIContourPicWnd picture;
  AILineFnTable table;

protected:
  BOOL OnInitDialog() override;
};
