/*
 * Shows a stored ZID table in two grids, one for its cells and one for its keywords. SetParameters
 * lays out the rows and columns; after that the text of a cell is made from the table whenever it
 * is drawn or copied, so the table must stay alive as long as a grid shows it. Grid rows and
 * columns count from 1, with 0 for the headers, while the table's own rows, columns and keywords
 * count from 0. The helpers in namespace viewer also serve the record header grid.
 */
#include "viewer/AUExtTable.h"

#include <cmath>
#include <cstring>

#include <platcore/CWinApp.h>
#include <platgui/CMenu.h>
#include <platgui/clipboard.h>

#include "foundation/Convert.h"
#include "import/ImportIds.h"
#include "interaction/tables/MarkTableDraw.h"
#include "print/APrintOut.h"
#include "print/APrinter.h"
#include "viewer/ViewerIds.h"
#include "zid/AUVXTable.h"

namespace {

// Longest text shown from an 'A' column; the rest is cut off without a mark.
constexpr int kMaxText = 127;

// True for types whose repeat count means separate values, each with its own grid column.
bool isElementType(char t) { return t == 'L' || AXTblFormat::IsNumber(t); }

}  // namespace

namespace viewer {

// Without a popup nothing happens; one without a first submenu still gets its separator.
void AddAllCells(CMenu* popup) {
  if (!popup) return;
  if (CMenu* copy = popup->GetSubMenu(0)) copy->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_TABLE_COPY_CLBR_ALL, "All cells");
  for (int k = 0; k < (int)popup->GetMenuItemCount(); ++k)
    if (popup->GetMenuItemID(k) == ID_AF_PRINT) {
      popup->InsertMenu(k, MF_BYPOSITION | MF_SEPARATOR);
      // The insertion has moved the print item to k + 1, so going on would find it again and add
      // separators without end.
      break;
    }
}

void PrintTable(ATableWnd* table) {
  APrintOut out("privet");
  out.SetPrintWindow(table);
  APrinter(AfxGetApp()).Printing(&out);
}

void CopyCurrentCell(ATableWnd* table) {
  // The anchor counts as the current cell, so one cell is copied even when a block is selected.
  ASelectRect& s = table->getSelectRect();
  plat::ClipboardSetText(table->cellAsStr(s.anchorRow, s.anchorCol, nullptr));
}

}  // namespace viewer

// ---------------------------------------------------------------- cells

BEGIN_MESSAGE_MAP(AUExtTable, ATableWnd)
ON_COMMAND(ID_AF_COPY_CELL, OnCopyCell)
ON_COMMAND(ID_AF_PRINT, OnPrint)
END_MESSAGE_MAP()

void AUExtTable::SetParameters(AUVXTable* t) {
  table = t;
  cells.clear();
  for (int c = 0; t && c < t->columns(); ++c) {
    AXTblFormat f = t->ParseFormat(c);
    // A number column with repeat 3 gives three grid columns and one with repeat 0 gives none,
    // while a text column gives one whatever its repeat.
    int n = isElementType(f.type) ? (f.repeat > 0 ? f.repeat : 0) : 1;
    for (int e = 0; e < n; ++e) cells.push_back(Cell{c, e});
  }
  // One more than the cells, for the row numbers in grid column 0; grid column c therefore shows
  // cells[c - 1].
  std::vector<ATableColumn> cols(cells.size() + 1, ATableColumn{16, cfUnits});
  cols[0] = ATableColumn{6, cfUnits};
  setColumnPar(cols.data(), (long)cols.size());
  setRows(t && !cells.empty() ? t->rows() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
  ASelectRect first{1, 1, 1, 1};
  if (m_hWnd) ReConstruct(first);
  else SetSelectRect(first);
}

int AUExtTable::GetMenuID() { return IDR_UV_EXT_MENU; }

void AUExtTable::amMenuParse(CMenu* popup) { viewer::AddAllCells(popup); }

CString AUExtTable::hdrCellAsStr(int row, int col, void*) {
  if (row >= 1 && col == 0) return toStr(row, "%d") + " ";
  if (row != 0 || col < 1 || col > (int)cells.size() || !table) return "";
  const Cell& c = cells[(size_t)col - 1];
  AXTblFormat f = table->ParseFormat(c.column);
  CString text;
  // Elements are numbered from 1 for the reader: the third one of a column FLUX with format 3E is
  // headed "(3)-FLUX [3E]".
  if (isElementType(f.type) && f.repeat >= 2) text = "(" + toStr(c.element + 1, "%d") + ")-";
  CString format = table->ColumnFormat(c.column);
  format.Trim();
  return text + table->ColumnName(c.column).Trim() + " [" + format + "]";
}

CString AUExtTable::cellAsStr(int row, int col, void*) {
  if (!table || row < 1 || row > table->rows() || col < 1 || col > (int)cells.size()) return "";
  const Cell& c = cells[(size_t)col - 1];
  AXTblFormat f = table->ParseFormat(c.column);
  int offset = table->ColumnOffset(c.column);
  const char* r = table->row(row - 1);
  int size = AXTblFormat::ElementSize(f.type);
  if (offset < 0 || !r || size == 0 || f.type == 'X') return "Unknow";
  // The elements of a column lie one after another: element 2 of a 'J' column at offset 8 starts
  // at byte 8 + 2 * 4 = 16. Text is read from the offset itself.
  const char* p = r + offset + (f.type == 'A' ? 0 : (size_t)c.element * size);
  switch (f.type) {
    case 'A': {
      // The column's characters up to the first NUL, at most kMaxText of them.
      int n = f.repeat < kMaxText ? f.repeat : kMaxText;
      // strnlen stops at n, because text that fills its column has no closing NUL.
      return "'" + CString(p, (int)strnlen(p, (size_t)n)) + "'";
    }
    // A NUL byte gives empty quotes.
    case 'L': return "'" + CString(p, *p ? 1 : 0) + "'";
    case 'D': {
      double v;
      // Copied rather than read through a cast pointer, since the place of a value in the row need
      // not be aligned for its type.
      std::memcpy(&v, p, sizeof v);
      return std::isnan(v) ? CString("NaN") : valToStr(v);
    }
    case 'E': {
      float v;
      std::memcpy(&v, p, sizeof v);
      return std::isnan(v) ? CString("NaN") : valToStr(v);
    }
    case 'I': {
      int16_t v;
      std::memcpy(&v, p, sizeof v);
      return toStr((int)v, "%d");
    }
    case 'J': {
      int32_t v;
      std::memcpy(&v, p, sizeof v);
      return toStr((int)v, "%d");
    }
    default: return "Unknow";
  }
}

void AUExtTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  marktables::DrawHeaderText(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void AUExtTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void AUExtTable::OnCopyCell() { viewer::CopyCurrentCell(this); }

void AUExtTable::OnPrint() { viewer::PrintTable(this); }

// ---------------------------------------------------------------- keywords

void AUKeywordTable::SetParameters(AUVXTable* t) {
  table = t;
  ATableColumn cols[4] = {{5, cfUnits}, {10, cfUnits}, {18, cfUnits | cfStretch}, {8, cfUnits}};
  setColumnPar(cols, 4);
  setRows(t ? t->keyWords() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optNoSelColour, 1);
  ASelectRect first{1, 1, 1, 1};
  if (m_hWnd) ReConstruct(first);
  else SetSelectRect(first);
}

CString AUKeywordTable::hdrCellAsStr(int row, int col, void*) {
  static const char* const kNames[] = {"", "Name", "Value", "Is value"};
  if (row == 0) return col >= 1 && col <= 3 ? kNames[col] : "";
  return col == 0 ? toStr(row, "%d") + " " : CString();
}

CString AUKeywordTable::cellAsStr(int row, int col, void*) {
  if (!table || row < 1 || row > table->keyWords()) return "";
  switch (col) {
    case 1: return table->KeyWordName(row - 1).Trim();
    case 2: return table->KeyWordValue(row - 1).Trim();
    // Only zero or nonzero matters here; the kind of value is not shown.
    case 3: return table->keyWord(row - 1).type != 0 ? "True" : "False";
    default: return "";
  }
}

void AUKeywordTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  marktables::DrawHeaderText(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void AUKeywordTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}
