// "Edit sources and stokes": the sources, Stokes products, frequency setups and IFs to keep in the current
// file, chosen in three check tables and the Stokes selector.
#pragma once
#include <platgui/CDialog.h>

#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "interaction/tables/AMarkTable.h"
#include "interaction/tables/ASourceViewTbl.h"
#include "interaction/tables/AStokesSelectCmnWnd.h"
#include "res/resource.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXStokes.h"

class AUVXFqTbl;

class AESrcCheckTbl : public ASourceViewTbl {
public:
  CString GetName(int index) override;
  int GetID(int index) override;
  int GetCheck(int index) override;
  void SetCheck(int index, int on) override;

  AUVXSources sources;
  AArray<int> checks;
};

// Rows with a bit each in the owner's array; a single row cannot be unmarked by a click.
class ABitRowsTbl : public AMarkTable {
public:
  int nSelected() const;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void changeCell(int row, int col) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;

protected:
  // The array gets n bits, all set, unless it has n already; the table one row per bit.
  void Build(AUVXFqTbl* table, ABitArray* bits, int n);

  AUVXFqTbl* fq = nullptr;
  ABitArray* marks = nullptr;
};

// One row per frequency setup of the file.
class AEFqIDMarkTbl : public ABitRowsTbl {
public:
  void SetParameters(AUVXFqTbl* table, ABitArray* bits);
  CString cellAsStr(int row, int col, void* spare) override;
  int orientation = 0;
};

// One row per IF (one without an IF axis).
class AEIFCheckTbl : public ABitRowsTbl {
public:
  void SetParameters(AUVXFqTbl* table, ABitArray* bits);
  CString cellAsStr(int row, int col, void* spare) override;
};

class ASrcPolEditDlg : public CDialog {
public:
  enum { IDD = IDD_SRC_POL_EDIT };
  explicit ASrcPolEditDlg(CWnd* parent = nullptr);

  AESrcCheckTbl sourceTable;
  AStokesSelectCmnWnd stokesSelector;
  AEFqIDMarkTbl setupTable;
  AEIFCheckTbl ifTable;
  AUVXStokes fileStokes;
  AArray<AStokesMix> products;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
