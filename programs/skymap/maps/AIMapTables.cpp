/*
 * Shows the pixels inside a map rectangle as a printable table and supplies the dialogs around it,
 * plus a resizable graph and a one-text result. SetData fills the table before its dialog opens,
 * OnInitDialog then gives it a window, and cell texts are worked out from the matrix access as
 * they are drawn. The complex dialog substitutes its own table through the virtual Table(), so
 * opening and printing need no second version.
 */
#include "maps/AIMapTables.h"

#include <algorithm>

#include <axes/AMatrixAccess.h>
#include <maps/AMapAccess.h>
#include <platcore/CWinApp.h>
#include <platgui/drawing.h>
#include <platgui/resources.h>
#include <print/APrintOut.h>
#include <print/APrinter.h>

CString MapWndText(UINT id) {
  const plat::res::StringDef* s = plat::res::FindString(id);
  return s ? CString(s->text) : CString();
}

// ---- AIBMapTable

AIBMapTable::~AIBMapTable() { delete access; }

void AIBMapTable::SetData(AMatrixAccess* a, TMinMax& region) {
  // The table owns its access, so the old one goes first; a must not be the pointer already held.
  delete access;
  access = a;
  rect = AMatrixRect(0, 0, -1, -1);
  if (!access) {
    setRows(0);
    return;
  }
  access->Assign(region);
  TMinMax r;
  access->GetMinMax(r);
  const int rows = access->rows(), cols = access->columns();
  // n cells have n - 1 gaps: 101 rows over 0 to 100 give a step of 1. A single row gets step 0.
  yStep = rows > 1 ? (r.y.max - r.y.min) / (rows - 1) : 0;
  xStep = cols > 1 ? (r.x.max - r.x.min) / (cols - 1) : 0;
  y0 = r.y.min;
  x0 = r.x.min;
  rect = access->GetMatrixRect(region);
  ATableColumn columns[6] = {{25, cfQuarterUnits}, {25, cfQuarterUnits}, {25, cfQuarterUnits},
                             {60, cfQuarterUnits}, {60, cfQuarterUnits}, {60, cfQuarterUnits}};
  setColumnPar(columns, 6);
  // Both ends of rect count: rows 2 to 3 and columns 5 to 7 make 2 * 3 = 6 table rows, and table
  // row 4 maps back to matrix row 3, column 5.
  const long n = rect.i1 >= rect.i0 && rect.j1 >= rect.j0 ? (long)(rect.i1 - rect.i0 + 1) * (rect.j1 - rect.j0 + 1) : 0;
  setRows(n);
  setOptions(optHeaderRow | optVertLines | optHorzLines | optMultiSelect);
}

CString AIBMapTable::hdrCellAsStr(int row, int col, void*) {
  if (row == 0) {
    switch (col) {
      case 1: return "I (#)";
      case 2: return "J (#)";
      case 3: return yName();
      case 4: return xName();
      case 5: return valueName();
      default: return CString();
    }
  }
  CString s;
  s.Format("%d", row);
  return s;
}

CString AIBMapTable::cellAsStr(int row, int col, void*) {
  // Must precede RowOf and ColumnOf, which divide by the column count: that is 0 for the initial
  // rect.
  if (row < 1 || row > rows() || !access) return CString();
  const int i = RowOf(row), j = ColumnOf(row);
  CString s;
  switch (col) {
    case 1: s.Format("%d", i); break;
    case 2: s.Format("%d", j); break;
    case 3: s.Format("%.5E", i * yStep + y0); break;
    case 4: s.Format("%.5E", j * xStep + x0); break;
    case 5: s.Format("%.5E", access->ReturnZ(j, i)); break;
    default: break;
  }
  return s;
}

void AIBMapTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  dc.SetBkMode(TRANSPARENT);
  CRect r = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &r, (row == 0 ? DT_CENTER : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE);
}

void AIBMapTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  CRect r = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

CString AICMapTable::valueName() {
  auto* c = dynamic_cast<ACMapAccess*>(access);
  static const UINT ids[4] = {15003, 15004, 15001, 15002};
  // An access that is not complex uses entry 0, as does a part outside 0 to 3.
  const int part = c ? c->GetVisType() : 0;
  return MapWndText(ids[part >= 0 && part < 4 ? part : 0]);
}

// ---- the table dialogs

BEGIN_MESSAGE_MAP(AIMapTblDlg, CDialog)
ON_BN_CLICKED(IDC_AI_TABLE_PRINT, OnPrint)
END_MESSAGE_MAP()

AIMapTblDlg::~AIMapTblDlg() {
  if (table.m_hWnd) table.DestroyWindow();
}

AICMapTblDlg::~AICMapTblDlg() {
  // Runs while ctable still exists; members are destroyed only after this body.
  if (ctable.m_hWnd) ctable.DestroyWindow();
}

BOOL AIMapTblDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  Table().UpDateControl("", this, IDC_AI_TABLE_PLACE, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
  return TRUE;
}

void AIMapTblDlg::OnPrint() {
  APrinter printer(AfxGetApp());
  APrintOut out("privet");
  out.SetPrintWindow(&Table());
  printer.Printing(&out);
}

// ---- AIGraphViewDlg

BOOL AIGraphViewDlg::OnInitDialog() {
  AResizeDlg::OnInitDialog();
  graph.UpDateControl("", this, IDC_AI_GRAPH_PLACE, WS_GROUP | WS_TABSTOP);
  return TRUE;
}

void AIGraphViewDlg::ReSizeChilds(int dx, int dy) {
  auto place = [&](int id, int grow) {
    CWnd* c = GetDlgItem(id);
    if (!c) return;
    CRect r;
    c->GetWindowRect(&r);
    ScreenToClient(&r);
    // The graph place absorbs the size change, not below 0; the buttons keep their size and move
    // with the bottom right corner.
    if (grow)
      c->MoveWindow(r.left, r.top, std::max(0, r.Width() + dx), std::max(0, r.Height() + dy), TRUE);
    else
      c->SetWindowPos(nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  };
  place(IDC_AI_GRAPH_PLACE, 1);
  place(IDOK, 0);
  place(IDCANCEL, 0);
}

// "Print..." prints the graph and keeps the dialog.
void AIGraphViewDlg::OnOK() {
  // The base OnOK is not called, since in a CDialog it ends the modal loop.
  APrinter printer(AfxGetApp());
  APrintOut out("Statistics");
  out.SetPrintWindow(&graph);
  printer.Printing(&out);
}

// ---- AIFidelDlg

BOOL AIFidelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Copied once, so text must be set before DoModal.
  SetDlgItemText(IDC_AI_FIDELITY_TEXT, text);
  return TRUE;
}
