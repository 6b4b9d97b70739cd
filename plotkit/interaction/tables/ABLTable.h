// The baselines of a set as a one-column list with one selected baseline.
#pragma once
#include "tables/ATableWnd.h"

class ABaseLine;

class ABLTable : public ATableWnd {
public:
  // Selects baseline index; without highlight the selection is drawn without the highlight colour.
  void SetParameters(ABaseLine* set, int index, int highlight);
  // The index of the selected baseline.
  int Selection() const;

  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  ABaseLine* baselines = nullptr;
};

// The header texts of the baseline tables.
void DrawBaselineHeader(CDC& dc, CRect& rect, int row, int col);
