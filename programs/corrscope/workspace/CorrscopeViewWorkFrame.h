// The content of the main frame's "Workspace" bar: the Stokes products of the current file in a combo on a
// small tool bar, and under it the IFs of the source's setup with their marks and the source's baselines.
// The analysis commands read the combo's selection, the IF marks and the baseline table's row.
#pragma once
#include <foundation/ABitArray.h>
#include <frames/AToolBar.h>
#include <interaction/tables/ABLTable.h>
#include <interaction/tables/AMarkTable.h>
#include <platgui/CFrameWnd.h>
#include <windows/AComboBox.h>
#include <windows/ASplitterWnd.h>
#include <zid/AUVXStokes.h>

class AUVXAntenns;
class AUVXFqTbl;

// One row per IF: its mark and the frequency of its first channel in the first setup.
class CorrscopeVIFsTbl : public AMarkTable {
public:
  // Null: no rows. A table marks every IF again; the editable flag says whether a click toggles.
  void SetFqTable(const AUVXFqTbl* table, int editable = 1);
  int MarkedCount() const;
  const ABitArray& Marks() const { return marks; }
  int IsEditable() const { return editable; }
  // "<MHz> [MHz]" of IF i (0-based) at 1 kHz; empty without a table.
  CString IFText(int IF) const;
  // The picture of a row: marked or unmarked, grey when fixed.
  int MarkImage(int row) const;

  int GetMenuID() override { return 0; }
  int cmMark(int) override { return 1; }
  int cmMarkAll(int) override { return 1; }
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

private:
  const AUVXFqTbl* fq = nullptr;
  ABitArray marks;
  int editable = 1;
};

// The baseline table: each row "a1-a2 (name1-name2)".
class ZorWVBLTbl : public ABLTable {
public:
  void SetAntennas(const AUVXAntenns* antennas) { antennas_ = antennas; }
  CString RowText(int row) const;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

private:
  const AUVXAntenns* antennas_ = nullptr;
};

class CorrscopeViewWorkFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CorrscopeViewWorkFrame)
public:
  // Copies the products and, once the window exists, lists them in the combo with the first selected.
  void SetStokes(const AUVXStokes& stokes);
  // The combo's selection (-1: none) and its FITS code (0 when none).
  int StokesIndex() const;
  int StokesCode() const;
  const AUVXStokes& Stokes() const { return stokes; }

  CorrscopeVIFsTbl& IFTable() { return ifTable; }
  ZorWVBLTbl& BaselineTable() { return blTable; }
  AComboBox& StokesCombo() { return stokesCombo; }
  AToolBar& StokesBar() { return toolbar; }
  ASplitterWnd& Splitter() { return splitter; }

  // A member of its owner, not deleted with its window.
  void PostNcDestroy() override {}

protected:
  void FillStokesCombo();
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  AToolBar toolbar;
  AComboBox stokesCombo;
  AUVXStokes stokes;
  ASplitterWnd splitter;
  CorrscopeVIFsTbl ifTable;
  ZorWVBLTbl blTable;
};
