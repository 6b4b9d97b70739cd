// The random groups of the file on the "Data" page: the group list, and the parameters and values of the
// current group.
#pragma once
#include <functional>

#include "foundation/AArray.h"
#include "tables/ATableWnd.h"

class AFITS;

// One row per random group, "Record #" n; the owner hears of the chosen group (0-based).
class AFPosTable : public ATableWnd {
public:
  void SetParameters(AFITS* fits);
  std::function<void(int group)> onRow;

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;

protected:
  AFITS* fits = nullptr;
};

// The scaled parameters and values of one group, read together.
struct AFGroupValues {
  AArray<double> params, values;
  int ok = 0;
  int Load(AFITS& fits, int group);
};

// One row "Value", a column per random parameter headed by its PTYPE.
class AFGroupTable : public ATableWnd {
public:
  void SetParameters(AFITS* fits, AFGroupValues* values);
  void Refresh();

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  AFITS* fits = nullptr;
  AFGroupValues* group = nullptr;
};

// IFs x channels rows, three columns per Stokes product: "Re. part", "Im. part", "Weight".
class AFVisTable : public ATableWnd {
public:
  void SetParameters(AFITS* fits, AFGroupValues* values);
  void Refresh();

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  AFITS* fits = nullptr;
  AFGroupValues* group = nullptr;
  int ifs = 0, channels = 0, stokes = 0;
};
