// The telescope-pair table: the baselines of one source as a telescope-by-telescope matrix, for choosing the
// baselines of time editing. Cells above the diagonal stand for the second product of a Stokes pair, those
// below it for the first; a click toggles a cell's selection, a header click marks a telescope.
#pragma once
#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "tables/ATableWnd.h"
#include "zid/AStokesMix.h"

class ABaseLine;
class AUVXAntenns;

// Labels of the telescopes of a matrix: the names of every antenna with the number, then " (#n)".
CString TelescopeLabel(const AUVXAntenns* antennas, int number);
// Fills the cell with c and outlines it: white for the current cell, black for a selected one.
void DrawMatrixBox(CDC& dc, const CRect& r, COLORREF c, int state);

class ATlscTlscTable : public ATableWnd {
public:
  ATlscTlscTable() = default;
  ~ATlscTlscTable() override;
  ATlscTlscTable(const ATlscTlscTable&) = delete;
  ATlscTlscTable& operator=(const ATlscTlscTable&) = delete;

  // The baselines (only read here), the Stokes pair and the selection (none: all selected, owned).
  void SetUp(const ABaseLine* baselines, AStokesItem first, AStokesItem second, ABitMatrix* selection);
  void SetBaselines(const ABaseLine* baselines);
  void SetStokes(AStokesItem first, AStokesItem second);
  void ApplySelection(ABitMatrix* selection);
  // The presence again for the current Stokes pair, the selection kept.
  void Rebuild() { ApplySelection(selection); }

  // A new array of the n antenna numbers (new[]); the table no longer counts its map as its own.
  uint8_t* HandOutMap();
  // The selection less the cells without a baseline; the caller owns it afterwards.
  ABitMatrix* HandOutSelection();
  int CountSelected() const;

  int Telescopes() const { return map.count(); }
  int HasBaseline(int row, int col) const { return presence(row, col); }
  int IsSelected(int row, int col) const;
  int IsMarked(int row, int col) const { return presence(row, col); }  // row 0 or column 0
  int TelescopesMarked() const { return telescopesMarked; }
  const CString& Label(int k) const { return labels[k]; }

  AUVXAntenns* antennas = nullptr;

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  void changeCell(int row, int col) override;
  void changeHeader(int row, int col) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  void SetSelectedCells(int on);
  void SetAllCells(int on);
  void SetMarkedTelescopes(int on);
  afx_msg void OnMarkSelected() { SetSelectedCells(1); }
  afx_msg void OnUnmarkSelected() { SetSelectedCells(0); }
  afx_msg void OnMarkAll() { SetAllCells(1); }
  afx_msg void OnUnmarkAll() { SetAllCells(0); }
  afx_msg void OnMarkTelescopes() { SetMarkedTelescopes(1); }
  afx_msg void OnUnmarkTelescopes() { SetMarkedTelescopes(0); }
  DECLARE_MESSAGE_MAP()

  void Repaint() {
    if (m_hWnd) Invalidate(FALSE);
  }

  AArray<char> map{0, 0, 64};
  ABitMatrix presence;
  ABitMatrix* selection = nullptr;
  int ownsSelection = 1;
  int ownsMap = 1;
  AStokesItem stokes[2]{{0, 0}, {0, 0}};
  CString labels[2];
  int telescopesMarked = 0;
  const ABaseLine* baselines_ = nullptr;
};
