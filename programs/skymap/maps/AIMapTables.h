// The dialogs of the map windows: the pixel tables of a map region (real and complex), the "Statistics" graph
// and the "Fidelity" result.
#pragma once
#include <platgui/CDialog.h>
#include <interaction/dialogs/AResizeDlg.h>
#include <maps/AMatrixRect.h>
#include <tables/ATableWnd.h>
#include <windows/AAxisWnd.h>
#include <zid/TMnMx.h>

#include "maps/MapWndIds.h"

class AMatrixAccess;

// A string of the map windows' tables (language library first).
CString MapWndText(UINT id);

// The pixels of a map region, one row a cell: row and column number, both coordinates and the value.
class AIBMapTable : public ATableWnd {
public:
  AIBMapTable() = default;
  ~AIBMapTable() override;

  int GetMenuID() override { return 174; }
  // Takes access (owned from now on) and the cells of its map inside region.
  void SetData(AMatrixAccess* access, TMinMax& region);
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

  // The matrix row and column of table row r (from 1).
  int RowOf(int r) const { return rect.i0 + (r - 1) / (rect.j1 - rect.j0 + 1); }
  int ColumnOf(int r) const { return rect.j0 + (r - 1) % (rect.j1 - rect.j0 + 1); }

protected:
  virtual CString valueName() { return "Flux"; }
  virtual CString xName() { return "RA. [as]"; }
  virtual CString yName() { return "DEC. [as]"; }

  AMatrixAccess* access = nullptr;
  double y0 = 0, yStep = 0, x0 = 0, xStep = 0;
  AMatrixRect rect{0, 0, -1, -1};
};

// The same over a complex map: U and V, the value named by the part the access shows.
class AICMapTable : public AIBMapTable {
protected:
  CString valueName() override;
  CString xName() override { return "U [as]"; }
  CString yName() override { return "V [as]"; }
};

// "Map table": a table in place of control 1011, "Print..." prints it.
class AIMapTblDlg : public CDialog {
public:
  enum { IDD = IDD_AI_MAP_TABLE };
  explicit AIMapTblDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  ~AIMapTblDlg() override;

  virtual AIBMapTable& Table() { return table; }

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()

  AIBMapTable table;
};

class AICMapTblDlg : public AIMapTblDlg {
public:
  explicit AICMapTblDlg(CWnd* parent = nullptr) : AIMapTblDlg(parent) {}
  ~AICMapTblDlg() override;
  AIBMapTable& Table() override { return ctable; }

protected:
  AICMapTable ctable;
};

// "Statistics": a resizable dialog showing an axis the caller hands it.
class AIGraphViewDlg : public AResizeDlg {
public:
  enum { IDD = IDD_AI_GRAPH_VIEW };
  explicit AIGraphViewDlg(CWnd* parent = nullptr) : AResizeDlg(IDD, parent) {}
  // Takes the axis.
  void SetAxis(ABAxis* axis) { graph.SetAxis(axis); }

  AAxisWnd graph;

protected:
  BOOL OnInitDialog() override;
  void ReSizeChilds(int dx, int dy) override;
  void OnOK() override;
};

// "Fidelity": one read-only text.
class AIFidelDlg : public CDialog {
public:
  enum { IDD = IDD_AI_FIDELITY };
  explicit AIFidelDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  CString text;

protected:
  BOOL OnInitDialog() override;
};
