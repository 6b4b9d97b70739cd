// A grid table for tests: its state made visible and its hooks recorded.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <platgui/CComboBox.h>
#include <platgui/framework.h>

#include "tables/ATableWnd.h"

namespace tabletest {

// One call of drawCell; the defaulted comparison lets tests check it with EXPECT_EQ.
struct Drawn {
  int row, col, state;
  bool operator==(const Drawn&) const = default;
};

// The using lines make inherited members callable from tests, and the small getters read state
// directly. The overridden hooks note what the table asked and answer from the public fields, so a
// test sets a field first, sends input and then reads the records.
class TestTable : public ATableWnd {
public:
  using ATableWnd::cellRect;
  using ATableWnd::Contains;
  using ATableWnd::HPosTo;
  using ATableWnd::Intersects;
  using ATableWnd::isOptSet;
  using ATableWnd::setOpt;
  using ATableWnd::ToHPos;
  using ATableWnd::ToVPos;
  using ATableWnd::VPosTo;
  using ATableWnd::addColumn;
  using ATableWnd::deleteColumn;
  using ATableWnd::hideEdit;

  int FirstRow() const { return firstRow; }
  int FirstCol() const { return firstCol; }
  // Writes the two fields and nothing else: no scroll bar is moved and nothing is repainted here.
  void SetFirst(int row, int col) {
    firstRow = row;
    firstCol = col;
  }
  int HCount() const { return hScrollCount; }
  int VCount() const { return vScrollCount; }
  int HeaderUnit() const { return headerUnit; }
  const ATableColumn& Desc(int i) const { return colDescs[i]; }
  CWnd* Editor() const { return (CWnd*)editor; }
  int EditorRow() const { return editorRow; }
  int EditorCol() const { return editorCol; }

  // ---- recorded hooks
  std::vector<Drawn> drawn;
  bool recordDraws = false;
  // Holds copies of the old and the new selection, so later moves don't alter what was recorded.
  std::vector<std::pair<ASelectRect, ASelectRect>> changes;  // sendSelectionChange
  int vetoes = 0;  // SelChanged answers 0 this many times
  int asks = 0;
  std::vector<std::pair<int, int>> activated, headers;  // changeCell, changeHeader
  std::vector<std::string> edits;                     // setCellStr texts
  int acceptEdits = 1;
  std::map<std::pair<int, int>, std::string> cells;   // strCell texts
  bool noEdit = false, noCombo = false;                // isEnableAutoEdit / isEnableAutoComboBox
  int menuId = 0;
  std::vector<std::pair<int, int>> filled;  // FillComboBox
  std::vector<int> taken;                   // the list's selection getFromComboBox saw
  int acceptChoice = 1;

  // The cell is still drawn by the base class, so recording doesn't change the picture.
  void drawCell(CDC& dc, CRect& r, int row, int col, int state) override {
    if (recordDraws) drawn.push_back({row, col, state});
    ATableWnd::drawCell(dc, r, row, col, state);
  }
  // Each refusal uses up one veto: with vetoes at 1 the first request is refused and the next one
  // passes. The requests are counted either way.
  int SelChanged(ASelectRect&, ASelectRect&) override {
    ++asks;
    if (vetoes > 0) {
      --vetoes;
      return 0;
    }
    return 1;
  }
  void sendSelectionChange(ASelectRect& old, ASelectRect& now) override { changes.emplace_back(old, now); }
  void changeCell(int row, int col) override { activated.emplace_back(row, col); }
  void changeHeader(int row, int col) override { headers.emplace_back(row, col); }
  // The text is recorded even if the edit is then refused, so edits counts attempts and not
  // accepted changes.
  int setCellStr(int, int, const CString& text) override {
    edits.push_back(text.str());
    return acceptEdits;
  }
  // Looks the cell up with find, so asking for an unknown cell gives an empty text and adds no
  // entry to the map.
  CString strCell(int row, int col) override {
    auto it = cells.find({row, col});
    return it == cells.end() ? CString() : CString(it->second.c_str());
  }
  int isEnableAutoEdit(int, int) override { return noEdit ? 0 : 1; }
  int isEnableAutoComboBox(int, int) override { return noCombo ? 0 : 1; }
  // The corner is "#", the other cells of row 0 are "H" with the column, and those of column 0 are
  // "R" with the row.
  CString hdrCellAsStr(int row, int col, void* spare) override {
    EXPECT_EQ(spare, nullptr);
    CString s;
    if (row == 0 && col == 0) s = "#";
    else if (row == 0) s.Format("H%d", col);
    else s.Format("R%d", row);
    return s;
  }
  CString cellAsStr(int row, int col, void* spare) override {
    EXPECT_EQ(spare, nullptr);
    CString s;
    s.Format("%d.%d", row, col);
    return s;
  }
  int GetMenuID() override { return menuId; }
  // The answer 1 is the index of the entry to preselect, here "two".
  int FillComboBox(CComboBox* list, int row, int col) override {
    filled.emplace_back(row, col);
    for (const char* s : {"one", "two", "three"}) list->AddString(s);
    return 1;
  }
  // Notes the selection before answering, so refused choices are recorded too.
  int getFromComboBox(CComboBox* list, int, int) override {
    taken.push_back(list->GetCurSel());
    return acceptChoice;
  }

  // A popup table with the given descriptions, rows and options, shown at (0, 0) in a window of w x h.
  BOOL Make(std::vector<ATableColumn> cols, int rowCount, int opts, int w, int h, CWnd* parent = nullptr,
            UINT id = 0) {
    // Columns, rows and options are in place before the window exists, so it is created with its
    // final contents.
    setColumnPar(cols.data(), (long)cols.size());
    setRows(rowCount);
    setOptions(opts);
    DWORD style = parent ? WS_CHILD | WS_VISIBLE | WS_TABSTOP : WS_POPUP | WS_VISIBLE;
    // For a child window the menu argument carries the control's id; for a popup the default 0
    // means no menu.
    return CreateEx(0, nullptr, "", style, 0, 0, w, h, CWnd::SafeHwnd(parent), (HMENU)(UINT_PTR)id);
  }
};

// Plain columns: the row-header column of width w0, then n columns of width w with the given flags.
inline std::vector<ATableColumn> Columns(int w0, int n, int w, unsigned flags = 0) {
  // The result has n + 1 entries, as column 0 holds the row headers: Columns(40, 3, 50) gives the
  // widths 40, 50, 50, 50.
  std::vector<ATableColumn> v{{(int16_t)w0, 0}};
  for (int i = 0; i < n; ++i) v.push_back({(int16_t)w, (uint16_t)flags});
  return v;
}

inline std::string Str(const ASelectRect& s) {
  return "{" + std::to_string(s.anchorRow) + "," + std::to_string(s.anchorCol) + "," + std::to_string(s.endRow) +
         "," + std::to_string(s.endCol) + "}";
}

}  // namespace tabletest

// GoogleTest finds this through the argument's own namespace, so it stands outside tabletest.
// Failed comparisons then show the four numbers instead of raw bytes.
inline void PrintTo(const ASelectRect& s, std::ostream* os) { *os << tabletest::Str(s); }
