/*
 * Shows two matrices of area statistics as a grid with a row per frequency and a pair of columns
 * per area, and puts that grid in a dialog that can print it. The dialog hands its pointers to the
 * table, which formats each cell on demand when drawing, so the caller's data must outlive both.
 */
#include "views/AMeanSigmaTbl.h"

#include <cmath>

#include <foundation/Convert.h>
#include <platcore/CWinApp.h>
#include <platgui/CDialog.h>
#include <print/APrintOut.h>
#include <print/APrinter.h>

#include "res/resource.h"

void AMeanSigmaTbl::SetParameters(const AMatrix<double>* first, const AMatrix<double>* second,
                                  const std::vector<double>* freqs) {
  first_ = first;
  second_ = second;
  freqs_ = freqs;
  const int areas = first ? (int)first->rows() : 0;
  // One frequency column and two per area: three areas give 7 columns.
  std::vector<ATableColumn> cols((size_t)(1 + 2 * areas), ATableColumn{20, cfUnits});
  cols[0].width = 14;
  setColumnPar(cols.data(), (long)cols.size());
  setRows(freqs ? (long)freqs->size() : 0);
  setOptions(optHeaderRow | optVertLines | optHorzLines | optMultiSelect);
}

int AMeanSigmaTbl::GetMenuID() { return IDR_MFS_TABLE_MENU; }

CString AMeanSigmaTbl::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0 && col >= 1) {
    // Odd columns are means and even ones RMS, numbered from 1: columns 3 and 4 become "Mean (2)"
    // and "RMS (2)".
    s.Format(col % 2 ? "Mean (%d)" : "RMS (%d)", (col + 1) / 2);
  } else if (row >= 1 && col == 0 && freqs_ && row <= (int)freqs_->size()) {
    const double f = (*freqs_)[(size_t)row - 1];
    // Rounds to hundredths of a MHz: 1.420406e9 Hz gives 1420.41.
    s = valToStr(std::floor(f * 1e-6 * 100 + 0.5) * 0.01) + " [MHz]";
  }
  return s;
}

CString AMeanSigmaTbl::cellAsStr(int row, int col, void*) {
  if (row < 1 || col < 1 || !first_ || !second_ || !freqs_ || row > (int)freqs_->size()) return "";
  // Row 0 and column 0 are headers, so both indices shift by one: columns 1 and 2 give area 0,
  // columns 3 and 4 area 1. The matrices are indexed by area first, the transpose of the grid.
  const unsigned area = (unsigned)(col - 1) / 2, j = (unsigned)row - 1;
  const AMatrix<double>& m = col % 2 ? *first_ : *second_;
  if (area >= m.rows() || j >= m.columns()) return "";
  const double v = m(area, j);
  if (!std::isfinite(v)) return "-";
  return nValToStr(v, col % 2 ? 6 : 4);
}

void AMeanSigmaTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  // The base class draws first, so that the text lands on top of its cell.
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CRect r = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void AMeanSigmaTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  CRect r = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

BEGIN_MESSAGE_MAP(AMeanSigmaTblDlg, CDialog)
  ON_BN_CLICKED(IDC_MS_PRINT, OnPrint)
END_MESSAGE_MAP()

AMeanSigmaTblDlg::AMeanSigmaTblDlg(const AMatrix<double>* first, const AMatrix<double>* second,
                                   const std::vector<double>* freqs, CWnd* parent)
    : CDialog(IDD_MFS_MEANSIGMA, parent), first_(first), second_(second), freqs_(freqs) {}

BOOL AMeanSigmaTblDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.SetParameters(first_, second_, freqs_);
  table.UpDateControl("", this, IDC_MS_TABLE, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL);
  return TRUE;
}

void AMeanSigmaTblDlg::OnPrint() {
  APrinter printer(AfxGetApp());
  APrintOut out("Table");
  out.SetPrintWindow(&table);
  printer.Printing(&out);
}
