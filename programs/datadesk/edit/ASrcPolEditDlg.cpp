/*
 * Lets the user choose which sources, Stokes products, frequency setups and IFs to keep. The owner
 * fills the source list, its checks, the file's Stokes values and the products, and gives the
 * setup and IF tables their bit arrays, before the dialog is run. The bit tables write straight
 * into those arrays, so clicks take effect there at once, while the products are collected from
 * the selector on OK. OK refuses to close while the sources, setups or IFs have nothing chosen.
 */
#include "edit/ASrcPolEditDlg.h"

#include <memory>

#include <platcore/uihooks.h>
#include <platgui/CDC.h>

#include "foundation/Convert.h"
#include "interaction/tables/MarkTableDraw.h"
#include "zid/AUVXFqTbl.h"

// ---- sources
CString AESrcCheckTbl::GetName(int index) {
  if (index < 0 || index >= sources.count()) return CString();
  const AUVXSourceItem& s = sources(index);
  // A name may fill its field with no terminating zero, so the length is bounded by the field's
  // size.
  return CString(s.name, (int)strnlen(s.name, sizeof s.name));
}

int AESrcCheckTbl::GetID(int index) { return index >= 0 && index < sources.count() ? sources(index).ID : 0; }

int AESrcCheckTbl::GetCheck(int index) { return index >= 0 && index < checks.count() ? checks(index) : 0; }

void AESrcCheckTbl::SetCheck(int index, int on) {
  if (index >= 0 && index < checks.count()) checks(index) = on;
}

// ---- rows with a bit each
void ABitRowsTbl::Build(AUVXFqTbl* table, ABitArray* bits, int n) {
  fq = table;
  marks = bits;
  // Bits that already have the right count keep their marks, so an earlier choice survives a
  // second call; a new size starts with all of them set.
  if (marks && marks->count() != n) {
    marks->reSize(n);
    marktables::SetAllBits(*marks, 1);
  }
  ATableColumn cols[2] = {{0, cfUnits}, {15, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(n);
  setOptions(optVertLines | optHorzLines);
  ASelectRect first{1, 1, 1, 1};
  SetSelectRect(first);
}

int ABitRowsTbl::nSelected() const { return marks && marks->count() > 0 ? marks->GetMarks() : 0; }

CString ABitRowsTbl::hdrCellAsStr(int, int, void*) { return CString(); }

void ABitRowsTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (!marks || row < 1 || row > marks->count()) return;
  // Rows count from 1 and bits from 0, so row 3 shows bit 2.
  bool marked = (*marks)(row - 1) != 0;
  // A lone row uses the images two places further on, matching changeCell, which does not toggle
  // it.
  int image = (marked ? imMarked : imUnmarked) + (marks->count() == 1 ? 2 : 0);
  DrawMarkImage(dc, rect, image, 5, 0);
  if (!marked) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  CRect text = rect;
  // Keeps the text clear of the mark drawn at the left.
  text.left += 26;
  marktables::DrawCentred(dc, text, cellAsStr(row, col, nullptr));
}

void ABitRowsTbl::changeCell(int row, int) {
  if (!marks || marks->count() < 2 || row < 1 || row > marks->count()) return;
  (*marks)(row - 1, !(*marks)(row - 1));
  if (m_hWnd) InvalidateSelect();
}

int ABitRowsTbl::cmMark(int mark) {
  if (!marks) return 1;
  ASelectRect s = NormalSelection();
  // The selection may reach rows without a bit, so each row is tested. Unlike a click, this can
  // also unmark a lone row.
  for (int r = s.anchorRow; r <= s.endRow; ++r)
    if (r >= 1 && r <= marks->count()) (*marks)(r - 1, mark);
  if (m_hWnd) InvalidateSelect();
  return 1;
}

int ABitRowsTbl::cmMarkAll(int mark) {
  if (marks) marktables::SetAllBits(*marks, mark);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

// Without a table there are no rows; the IF table shows one row in that case.
void AEFqIDMarkTbl::SetParameters(AUVXFqTbl* table, ABitArray* bits) {
  orientation = 0;
  Build(table, bits, table ? table->GetFreqSels() : 0);
}

// A setup starting at 1234567890 Hz becomes 1234567 kHz after the cut, so mhz is 1234.567.
CString AEFqIDMarkTbl::cellAsStr(int row, int, void*) {
  if (!fq || row < 1 || row > fq->GetFreqSels()) return CString();
  CString s;
  s.Format("Fq. ID %d (", fq->GetFreqSelID(row - 1));
  // Cut, not rounded, to kHz.
  double mhz = (int32_t)(fq->GetStartIFFq(0, row - 1) * 0.001) * 0.001;
  return s + valToStr(mhz) + " [MHz]";
}

void AEIFCheckTbl::SetParameters(AUVXFqTbl* table, ABitArray* bits) {
  int n = table ? table->GetIFs() : 0;
  Build(table, bits, n > 0 ? n : 1);
}

CString AEIFCheckTbl::cellAsStr(int row, int, void*) {
  CString s;
  s.Format("IF %d", row);
  return s;
}

// ---- the dialog
ASrcPolEditDlg::ASrcPolEditDlg(CWnd* parent) : CDialog((UINT)IDD, parent), products(0, 0, 256) {}

// The tables get their parameters before UpDateControl attaches them to the dialog's panes, so the
// sources and products must be in place before the dialog opens.
BOOL ASrcPolEditDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  sourceTable.SetScrollMode(1);
  sourceTable.SetParameters(sourceTable.sources.count(), 6, 1);
  stokesSelector.SetParameters(products, fileStokes);
  setupTable.SetScrollMode(1);
  ifTable.SetScrollMode(1);
  sourceTable.UpDateControl("", this, IDC_SRC_TABLE, WS_CHILD | WS_BORDER);
  stokesSelector.UpDateControl("", this, IDC_STOKES_PANE, WS_CHILD | WS_GROUP | WS_TABSTOP);
  setupTable.UpDateControl("", this, IDC_FQID_TABLE, WS_CHILD | WS_BORDER);
  ifTable.UpDateControl("", this, IDC_IF_TABLE, WS_CHILD | WS_BORDER);
  return TRUE;
}

void ASrcPolEditDlg::OnOK() {
  if (!stokesSelector.IsValidClose(1)) return;
  // The selector hands over a new array, which is deleted here after its products are copied. The
  // copy comes before the other tests, so a refused OK leaves products already refilled; the next
  // OK frees and fills it again.
  std::unique_ptr<AArray<AStokesMix>> marked(stokesSelector.GetMarkStokes());
  products.Free();
  if (marked)
    for (int k = 0; k < marked->count(); ++k) products.Add((*marked)(k));
  int checked = 0;
  // A check may be any non-zero number, so it is counted as 1 rather than added up.
  for (int k = 0; k < sourceTable.checks.count(); ++k) checked += sourceTable.checks(k) ? 1 : 0;
  if (checked == 0) {
    AfxMessageBox("source", MB_OK);
    return;
  }
  if (setupTable.nSelected() == 0) {
    AfxMessageBox("Select one or more Frequency ID.", MB_OK);
    return;
  }
  if (ifTable.nSelected() == 0) {
    AfxMessageBox("Select one or more IF.", MB_OK);
    return;
  }
  CDialog::OnOK();
}
