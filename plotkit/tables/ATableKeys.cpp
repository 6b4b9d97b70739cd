// The grid table's keyboard handlers, text export and printing.
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>

#include <foundation/AFile.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <platgui/clipboard.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "tables/ATableEdit.h"
#include "tables/ATableWnd.h"
#include "tables/TableSteps.h"

namespace {
bool ctrlDown() { return GetKeyState(VK_CONTROL) < 0; }
}  // namespace

// ---------------------------------------------------------------- keys

void ATableWnd::OnKeyDown(UINT ch, UINT repeat, UINT keyFlags) {
  int count = repeat ? (int)repeat : 1;
  int extend = GetKeyState(VK_SHIFT) < 0 ? 1 : 0;
  switch (ch) {
    case VK_TAB: kbTab(count, extend); break;
    case VK_RETURN: kbEnter(count, 0); break;
    case VK_PRIOR: kbPgUp(count, extend); break;
    case VK_NEXT: kbPgDown(count, extend); break;
    case VK_END:
      if (ctrlDown())
        kbCtrlEnd(count, extend);
      else
        kbEnd(count, extend);
      break;
    case VK_HOME:
      if (ctrlDown())
        kbCtrlHome(count, extend);
      else
        kbHome(count, extend);
      break;
    case VK_LEFT: kbLeft(count, extend); break;
    case VK_UP: kbUp(count, extend); break;
    case VK_RIGHT: kbRight(count, extend); break;
    case VK_DOWN: kbDown(count, extend); break;
  }
  // kbTab has moved the focus already (or, with Ctrl, moved within the table): no second move for Tab.
  if (ch == VK_TAB)
    CWnd::OnKeyDown(ch, repeat, keyFlags);
  else
    ABWindow::OnKeyDown(ch, repeat, keyFlags);
}

// Takes a proposed anchor with the old end corner. With extend and multi-select the end stays, so
// the range stretches from it to the new anchor; otherwise the end is put on the anchor and one
// cell remains.
void ATableWnd::moveCurrent(const ASelectRect& proposed, int extend) {
  ASelectRect old = selection, next = proposed;
  if (!(extend && isOptSet(optMultiSelect))) {
    next.endRow = next.anchorRow;
    next.endCol = next.anchorCol;
  }
  // At an unchanged selection the call still scrolls the current cell back into view; SelChanged
  // is not asked and no notice goes out.
  if (next == old) {
    setSelectCell(old, selection.anchorRow, selection.anchorCol);
    return;
  }
  // The new selection is in place while SelChanged is asked, and a zero answer puts the old one
  // back before anything is drawn.
  selection = next;
  if (!SelChanged(old, selection)) {
    selection = old;
    return;
  }
  setSelectCell(old, selection.anchorRow, selection.anchorCol);
}

void ATableWnd::kbUp(int count, int extend) {
  if (!closeControls() || selection.anchorRow <= 1) return;
  ASelectRect p = selection;
  p.anchorRow = std::max(p.anchorRow - count, 1);
  moveCurrent(p, extend);
}

void ATableWnd::kbDown(int count, int extend) {
  if (!closeControls() || selection.anchorRow >= rowCount) return;
  ASelectRect p = selection;
  p.anchorRow = std::min(p.anchorRow + count, rowCount);
  moveCurrent(p, extend);
}

void ATableWnd::kbLeft(int count, int extend) {
  if (!closeControls() || selection.anchorCol <= 1) return;
  ASelectRect p = selection;
  p.anchorCol = std::max(p.anchorCol - count, 1);
  moveCurrent(p, extend);
}

void ATableWnd::kbRight(int count, int extend) {
  if (!closeControls() || selection.anchorCol >= columnCount) return;
  ASelectRect p = selection;
  p.anchorCol = std::min(p.anchorCol + count, columnCount);
  moveCurrent(p, extend);
}

void ATableWnd::kbHome(int, int extend) {
  if (!closeControls() || selection.anchorCol <= 1) return;
  ASelectRect p = selection;
  p.anchorCol = 1;
  moveCurrent(p, extend);
}

void ATableWnd::kbEnd(int, int extend) {
  if (!closeControls() || selection.anchorCol >= columnCount) return;
  ASelectRect p = selection;
  p.anchorCol = columnCount;
  moveCurrent(p, extend);
}

void ATableWnd::kbCtrlHome(int, int extend) {
  if (!closeControls() || (selection.anchorRow == 1 && selection.anchorCol == 1)) return;
  ASelectRect p = selection;
  p.anchorRow = p.anchorCol = 1;
  moveCurrent(p, extend);
}

void ATableWnd::kbCtrlEnd(int, int extend) {
  if (!closeControls() || (selection.anchorRow == rowCount && selection.anchorCol == columnCount)) return;
  // An empty table would otherwise get row or column 0 as its current cell, while cells are
  // numbered from 1.
  if (rowCount < 1 || columnCount < 1) return;
  ASelectRect p = selection;
  p.anchorRow = rowCount;
  p.anchorCol = columnCount;
  moveCurrent(p, extend);
}

void ATableWnd::kbNext(int, int) {
  if (!closeControls() || rowCount < 1 || columnCount < 1) return;
  // Moves in reading order and wraps at the ends: with 2 rows and 3 columns, (1,3) goes to (2,1)
  // and (2,3) to (1,1).
  int row = selection.anchorRow, col = selection.anchorCol + 1;
  if (col > columnCount) {
    col = 1;
    if (++row > rowCount) row = 1;
  }
  moveCurrent(ASelectRect{row, col, row, col}, 0);
}

void ATableWnd::kbPrev(int, int) {
  if (!closeControls() || rowCount < 1 || columnCount < 1) return;
  int row = selection.anchorRow, col = selection.anchorCol - 1;
  if (col < 1) {
    col = columnCount;
    if (--row < 1) row = rowCount;
  }
  moveCurrent(ASelectRect{row, col, row, col}, 0);
}

void ATableWnd::pageMove(const ASelectRect& proposed, int newFirstRow, int newFirstCol) {
  // Moves the view and the selection in one step with a single full repaint. The view moves even
  // when SelChanged refuses the new selection, and sendSelectionChange runs only if the selection
  // really changed.
  ASelectRect old = selection;
  // kbPgUp passes firstRow - step, which can fall below 1: 3 - 9 becomes 1.
  newFirstRow = std::max(newFirstRow, 1);
  newFirstCol = std::max(newFirstCol, 1);
  if (!(proposed == old)) {
    selection = proposed;
    int ok = SelChanged(old, selection);  // asked while the old view still shows
    if (!ok) selection = old;
  }
  firstRow = newFirstRow;
  firstCol = newFirstCol;
  SetScrollPositions();
  Invalidate(FALSE);
  if (!(selection == old)) sendSelectionChange(old, selection);
}

namespace {
// The single-cell rule of moveCurrent, applied by the page keys beforehand because pageMove takes
// the proposal as it is.
void collapse(ASelectRect& s, int extend, bool multi) {
  if (!(extend && multi)) {
    s.endRow = s.anchorRow;
    s.endCol = s.anchorCol;
  }
}
}  // namespace

void ATableWnd::kbPgUp(int, int extend) {
  if (!closeControls() || selection.anchorRow <= 1) return;
  int step = pageStep(dataVisible());
  ASelectRect p = selection;
  // Anchor and first row move by the same step, so away from the table's edge the current cell
  // keeps its place on the screen.
  p.anchorRow = std::max(p.anchorRow - step, 1);
  collapse(p, extend, isOptSet(optMultiSelect));
  pageMove(p, firstRow - step, firstCol);
}

void ATableWnd::kbPgDown(int, int extend) {
  if (!closeControls() || selection.anchorRow >= rowCount) return;
  int dv = std::max(dataVisible(), 1), step = pageStep(dv);
  ASelectRect p = selection;
  p.anchorRow = std::min(p.anchorRow + step, rowCount);
  int first = firstRow + step;
  // The last page ends on the last row: with 100 rows, 10 visible and first at 94, 94 + 9 passes
  // 100 and first becomes 91.
  if (first + dv - 1 > rowCount) first = rowCount - dv + 1;
  collapse(p, extend, isOptSet(optMultiSelect));
  pageMove(p, std::max(first, 1), firstCol);
}

void ATableWnd::kbPgLeft(int, int extend) {
  if (!closeControls() || selection.anchorCol < 2) return;
  int W = clientWidth();
  // The old first column becomes the last one of the new page as far as the widths allow.
  int first = firstFitting(firstCol, W);
  ASelectRect p = selection;
  // The anchor goes back by a page of its own but not past the new first column; if the view
  // cannot move, the anchor goes to column 1.
  if (first != firstCol)
    p.anchorCol = std::max(firstFitting(p.anchorCol, W), first);
  else
    p.anchorCol = 1;
  collapse(p, extend, isOptSet(optMultiSelect));
  pageMove(p, firstRow, first);
}

void ATableWnd::kbPgRight(int, int extend) {
  if (!closeControls() || selection.anchorCol >= columnCount) return;
  int W = clientWidth();
  int last = lastFullyVisible(W), limit = lastFirstCol(W);
  int first = firstCol;
  ASelectRect p = selection;
  if (last > firstCol && std::min(last, limit) > firstCol) {
    // With firstCol 2, last 6 and limit 8 the page starts at 6 and an anchor in column 3 moves by
    // 4 to 7. With limit 5 the page stops at 5 and the anchor goes to column 6.
    if (last <= limit) {
      p.anchorCol += last - firstCol;
      first = last;
    } else {
      p.anchorCol = last;
      first = limit;
    }
  } else {
    p.anchorCol = columnCount;
  }
  // The shifted anchor can pass the end: 9 + 4 in a table of 10 columns becomes 10.
  p.anchorCol = clampInt(p.anchorCol, 1, columnCount);
  collapse(p, extend, isOptSet(optMultiSelect));
  pageMove(p, firstRow, first);
}

void ATableWnd::kbEnter(int, int noCombo) {
  if (editor) {
    hideEdit(0);
    return;
  }
  if (combo) {
    hideCombo(0);
    return;
  }
  if (!m_hWnd || rowCount < 1 || columnCount < 1) return;
  // A range of several cells has no single cell to edit.
  if (selection.anchorRow != selection.endRow || selection.anchorCol != selection.endCol) return;
  int row = selection.anchorRow, col = selection.anchorCol;
  CRect client;
  GetClientRect(&client);
  CRect r = cellRect(row, col);
  // A cell partly in view is scrolled further in by setSelectCell, which can change the geometry,
  // so the rectangle is read again. A cell scrolled right out of view is left there and no control
  // opens.
  if (Intersects(r, client)) {
    ASelectRect old = selection;
    setSelectCell(old, row, col);
    r = cellRect(row, col);
  }
  // The cells of a single row or column may be larger than the window and could then not be
  // contained in it; for them a partial view is enough.
  bool visible = (rowCount == 1 || columnCount == 1) ? Intersects(r, client) : Contains(client, r);
  if (visible) showAuto(row, col, noCombo);
}

void ATableWnd::kbTab(int count, int extend) {
  if (!closeControls()) return;
  // Ctrl+Tab walks the cells, with Shift backwards; plain Tab leaves for the next control of the
  // parent.
  if (ctrlDown()) {
    if (extend)
      kbPrev(count, 0);
    else
      kbNext(count, 0);
    return;
  }
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return;
  HWND next = ::GetNextDlgTabItem(parent, m_hWnd, extend);
  // With no other tab stop the search can come back to this window.
  if (next && next != m_hWnd) ::SetFocus(next);
}

void ATableWnd::OnChar(UINT ch, UINT repeat, UINT keyFlags) {
  // Characters below 32, such as Enter and Tab, are control codes and start no edit.
  if (ch >= 32 && !editor) {
    kbEnter((int)ch, 1);
    // The character goes on to the new editor and replaces its selected text.
    if (editor && editor->m_hWnd) ::PostMessage(editor->m_hWnd, WM_CHAR, ch, MAKELPARAM(repeat, keyFlags));
  }
  ABWindow::OnChar(ch, repeat, keyFlags);
}

// ---------------------------------------------------------------- text export

void ATableWnd::exportRange(int selectedOnly, int& r0, int& r1, int& c0, int& c1) const {
  if (!selectedOnly) {
    r0 = c0 = 1;
    r1 = rowCount;
    c1 = columnCount;
    return;
  }
  // The end may lie before the anchor: anchor row 7 and end row 3 export rows 3 to 7. In an empty
  // table r1 is below r0, so writeText puts out the header line alone.
  r0 = std::max(std::min(selection.anchorRow, selection.endRow), 1);
  r1 = std::min(std::max(selection.anchorRow, selection.endRow), rowCount);
  c0 = std::max(std::min(selection.anchorCol, selection.endCol), 1);
  c1 = std::min(std::max(selection.anchorCol, selection.endCol), columnCount);
}

// Lines of TAB-separated texts ended by CR LF: the header line, then one line per row. The sink takes each
// piece and returns false to stop.
template <class Sink>
bool ATableWnd::writeText(int selectedOnly, Sink&& sink) {
  int r0, r1, c0, c1;
  exportRange(selectedOnly, r0, r1, c0, c1);
  auto line = [&](int row) {
    // A line begins with its row header, or for row 0 with the corner text, and a cell puts its
    // TAB in front, so none trails at the end of the line.
    if (!sink(hdrCellAsStr(row, 0, nullptr).str())) return false;
    for (int c = c0; c <= c1; ++c) {
      CString text = row == 0 ? hdrCellAsStr(0, c, nullptr) : cellAsStr(row, c, nullptr);
      if (!sink("\t") || !sink(text.str())) return false;
    }
    return sink("\r\n");
  };
  if (!line(0)) return false;
  for (int row = r0; row <= r1; ++row)
    if (!line(row)) return false;
  return true;
}

int ATableWnd::CopyToClipboardAsText(int selectedOnly) {
  std::string text;
  writeText(selectedOnly, [&text](const std::string& piece) {
    text += piece;
    return true;
  });
  return plat::ClipboardSetText(text.c_str()) ? 1 : 0;
}

int ATableWnd::CopyAsTextInStream(std::ostream& out, int selectedOnly) {
  writeText(selectedOnly, [&out](const std::string& piece) {
    out.write(piece.data(), (std::streamsize)piece.size());
    return out.good();
  });
  return out.good() ? 1 : 0;
}

void ATableWnd::OnCopyClbrAll() { CopyToClipboardAsText(0); }
void ATableWnd::OnCopyClbrSel() { CopyToClipboardAsText(1); }
void ATableWnd::OnCopyInFileAll() { copyInFile(0); }
void ATableWnd::OnCopyInFileSel() { copyInFile(1); }

void ATableWnd::copyInFile(int selectedOnly) {
  CString path = ".txt";
  if (!fnFileDialog1(path, "Text file (*.txt)|*.txt", "", false, "txt", OFN_HIDEREADONLY)) return;
  // The text goes to a scratch file beside the target, which replaces the target only once it is complete.
  AFile file;
  CString scratch;
  if (!OpenScratchFile(path, file, scratch)) {
    AfxMessageBox("Can`t create file: " + path, MB_ICONEXCLAMATION);
    return;
  }
  std::ostringstream text;
  bool ok = CopyAsTextInStream(text, selectedOnly) != 0;
  std::string bytes = text.str();
  ok = ok && (bytes.empty() || file.WriteL(bytes.data(), (int64_t)bytes.size()));
  // Close stands first so that it runs even after a failed write; the file is thus closed before
  // the rename or removal below, and a failed close counts as failure.
  ok = file.Close() && ok;
  ok = ok && plat::renameFile(scratch, path) == 0;
  if (!ok) {
    plat::removeFile(scratch);
    AfxMessageBox("Can`t create file: " + path, MB_ICONEXCLAMATION);
  }
}

// ---------------------------------------------------------------- printing

int ATableWnd::GetPages(HDC printer) {
  // A row takes 4.5 mm: a page 297 mm high has 66 rows, 65 of them for data under a header. 200
  // rows then need (199 + 65) / 65 = 4 pages. Without a printer one row per page is assumed.
  int mm = printer ? ::GetDeviceCaps(printer, VERTSIZE) : 0;
  printRowsPerPage = std::max((int)(mm / 4.5), 1);
  int dataRows = std::max(printRowsPerPage - (isOptSet(optHeaderRow) ? 1 : 0), 1);
  return std::max((rowCount - 1 + dataRows) / dataRows, 1);
}

namespace {

// The table the current thread prints, if any.
thread_local const ATableWnd* printingTable = nullptr;

// Marks a table as printing for the current scope and puts the earlier mark back on leaving it, so
// nested prints work.
class PrintingScope {
public:
  explicit PrintingScope(const ATableWnd* t) : previous_(printingTable) { printingTable = t; }
  ~PrintingScope() { printingTable = previous_; }

private:
  const ATableWnd* previous_;
};

}  // namespace

// Yields optFlat on the thread that is printing this table and 0 elsewhere, so the window's own
// painting on another thread keeps its look.
int ATableWnd::printingFlat() const { return printingTable == this ? optFlat : 0; }

// Runs on the printing thread: it reads the table and its descriptions but writes neither, so the window on
// screen keeps its look and state while a page prints.
void ATableWnd::PrintWindow(CDC& dc, CRect& area, int page) {
  if (printRowsPerPage < 1) GetPages(dc.m_hAttribDC ? dc.m_hAttribDC : dc.m_hDC);
  int dataRows = std::max(printRowsPerPage - (isOptSet(optHeaderRow) ? 1 : 0), 1);
  PrintingScope flat(this);
  int rowH = std::max(area.Height() / printRowsPerPage, 1);
  // Two thirds of the row: 60 gives a font height of 40. With a screen cell height of 20 the scale
  // below is 40 * 1.25 / 20 = 2.5.
  int fontHeight = rowH * 8 / 12;
  CFont printFont;
  printFont.CreateFont(fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 204, OUT_TT_PRECIS, CLIP_STROKE_PRECIS, PROOF_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, "Arial");
  CFont* oldFont = dc.SelectObject(&printFont);
  // Screen pixels to printed pixels; a table never shown on screen prints its widths as they are.
  double scale = cellHeight > 0 ? std::abs(fontHeight) * 1.25 / cellHeight : 1.0;
  // Widths in screen pixels; a table never shown gives its unit widths in the printer font.
  std::vector<int> widths(colDescs ? (size_t)columnCount + 1 : 0);
  if (colDescs) {
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    int unit = (int)tm.tmAveCharWidth + 1;
    for (int i = 0; i <= columnCount; ++i) {
      const ATableColumn& d = colDescs[i];
      // Dividing by scale cancels the multiplication in printWidth: in full units, unit 20 and
      // width 10 at scale 2.5 are stored as 80 and print as 200.
      if (d.flags & cfQuarterUnits)
        widths[(size_t)i] = (int16_t)((unit * d.width / 4) / scale);
      else if (d.flags & cfUnits)
        widths[(size_t)i] = (int16_t)(unit * d.width / scale);
      else
        widths[(size_t)i] = d.width;
    }
  }
  auto printWidth = [&](int c) { return (int)(widths[(size_t)c] * scale); };
  int saved = dc.SaveDC();
  dc.IntersectClipRect(&area);
  int x0 = area.left + rowH / 2;
  int w0 = colDescs ? printWidth(0) : 0;
  // Pages count from 1: at 65 data rows a page, page 2 covers rows 66 to 130, or fewer if the
  // table ends sooner.
  int firstPrinted = (page - 1) * dataRows + 1, lastPrinted = std::min(rowCount, page * dataRows);
  int top = area.top + (isOptSet(optHeaderRow) ? rowH : 0);
  auto columnsDo = [&](int y, auto&& fn) {
    int x = x0 + w0;
    for (int c = 1; c <= columnCount && x < area.right; ++c) {
      int w = printWidth(c);
      CRect r(x, y, x + w - 1, y + rowH - 1);
      fn(r, c);
      x += w;
    }
  };
  if (colDescs) {
    if (isOptSet(optHeaderRow)) columnsDo(area.top, [&](CRect& r, int c) { drawHeaderCell(dc, r, 0, c); });
    for (int row = firstPrinted, y = top; row <= lastPrinted && y < area.bottom; ++row, y += rowH) {
      CRect r(x0, y, x0 + w0 - 1, y + rowH - 1);
      drawHeaderCell(dc, r, row, 0);
    }
    if (isOptSet(optHeaderRow)) {
      CRect r(x0, area.top, x0 + w0 - 1, area.top + rowH - 1);
      drawHeaderCell(dc, r, 0, 0);
    }
    // State 0 keeps selection and focus marks off the paper.
    for (int row = firstPrinted, y = top; row <= lastPrinted && y < area.bottom; ++row, y += rowH)
      columnsDo(y, [&](CRect& r, int c) { drawCell(dc, r, row, c, 0); });
  }
  // SaveDC came after printFont was selected, so RestoreDC brings that font back; the old font is
  // selected after it, which frees printFont for deletion at the end of the scope.
  dc.RestoreDC(saved);
  dc.SelectObject(oldFont);
}
