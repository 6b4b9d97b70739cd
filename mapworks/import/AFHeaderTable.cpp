/*
 * Lists the primary header and the extensions, and edits the marks that say which extensions to
 * convert. Row 1 is "MAIN" and has no entry in marks; row r from 2 on stands for extension r - 2.
 * The marks belong to the caller, so changes made here reach the conversion directly.
 */
#include "import/AFHeaderTable.h"

#include "fits/AFITS.h"
#include "foundation/Convert.h"
#include "import/ImportIds.h"
#include "interaction/tables/MarkTableDraw.h"

// The letters may stand anywhere in the name, so "AIPS AN" counts as fixed.
int AFHeaderTable::IsFixed(const CString& n) {
  return n.Find("NX") >= 0 || n.Find("SU") >= 0 || n.Find("AN") >= 0 || n.Find("FQ") >= 0;
}

int AFHeaderTable::FirstMark(const CString& n, long long dataBytes) {
  // Tested first, so neither the size limit nor BL can switch off a fixed table.
  if (IsFixed(n)) return 1;
  return n.Find("BL") < 0 && dataBytes <= 1000000;
}

std::vector<int> AFHeaderTable::InitialMarks(AFITS& f) {
  std::vector<int> marks;
  for (int i = 0; i < f.GetExtCount(); ++i) {
    AFITSxtbl* x = f.GetExt(i);
    // The product is formed in 64 bits. A table of 100-byte rows starts marked up to 10,000 rows
    // and unmarked from 10,001.
    marks.push_back(FirstMark(x->GetEXTNAME(), (long long)x->GetRowBytes() * x->GetRows()));
  }
  return marks;
}

void AFHeaderTable::SetParameters(AFITS* f, std::vector<int>* m) {
  fits = f;
  marks = m;
  int n = f ? f->GetExtCount() : 0;
  // Marks that already match the number of extensions are kept, with the user's changes; otherwise
  // they are made anew.
  if (marks && (int)marks->size() != n) *marks = f ? InitialMarks(*f) : std::vector<int>();
  ATableColumn cols[2] = {{4, cfUnits}, {12, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(n + 1);
  setOpt(optVertLines | optHorzLines, 1);
}

int AFHeaderTable::GetMenuID() { return IDR_AF_HEADER_MENU; }

void AFHeaderTable::changeCell(int row, int) {
  // Row 1 has no mark to toggle.
  if (!fits || !marks || row < 2 || row - 2 >= (int)marks->size()) return;
  if (IsFixed(fits->GetExt(row - 2)->GetEXTNAME())) return;
  (*marks)[row - 2] = !(*marks)[row - 2];
  RepaintToggled();
}

int AFHeaderTable::cmMarkAll(int mark) {
  if (!fits || !marks) return 1;
  // Fixed tables keep the mark they have.
  for (size_t i = 0; i < marks->size(); ++i)
    if (!IsFixed(fits->GetExt((int)i)->GetEXTNAME())) (*marks)[i] = mark;
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

void AFHeaderTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  if (row >= 1 && col == 0) marktables::DrawRowHeader(dc, rect, toStr(row, "%d"));
}

CString AFHeaderTable::cellAsStr(int row, int, void*) {
  if (row == 1) return "MAIN";
  AFITSxtbl* x = fits ? fits->GetExt(row - 2) : nullptr;
  return x ? x->GetEXTNAME() : CString();
}

void AFHeaderTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (!fits) return;
  // "MAIN" keeps this image, since the branch below starts at row 2.
  int image = imFixedMarked;
  if (row >= 2 && marks && row - 2 < (int)marks->size()) {
    int on = (*marks)[row - 2];
    image = IsFixed(cellAsStr(row, col, nullptr)) ? (on ? imFixedMarked : imFixedUnmarked) : (on ? imMarked : imUnmarked);
  }
  DrawMarked(dc, rect, image, cellAsStr(row, col, nullptr));
}

void AFHeaderTable::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  // Reports the HDU number, 0 for "MAIN", whereas the marks are indexed by row - 2.
  if (old.anchorRow != current.anchorRow && onRow) onRow(current.anchorRow - 1);
}
