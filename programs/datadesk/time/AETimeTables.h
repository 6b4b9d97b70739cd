// The tables of time editing: the graph's point table (AEGTable in "Time edit table") and the table editor
// "Table editing", its time rows (AEPosTable) beside the cell table of one row.
#pragma once
#include <platgui/CDialog.h>
#include <platgui/CImageList.h>

#include "foundation/AArray.h"
#include "interaction/tables/AMarkTable.h"
#include "time/AEBFLRTable.h"
#include "time/AETimePoints.h"

// The value of a point in a graph part (-5, -6: the second curve of "Re.+Im." and "Ampl.+Phase"); phase in
// degrees.
double PointPartValue(const AEBFXYRec& p, int part);
// Sets the part's value of a point (phase in degrees); the weight as it stands.
void SetPointPartValue(AEBFXYRec& p, int part, double v);

class AEGTable : public AMarkTable {
public:
  // Point states of the flag column, in the order of its pictures.
  enum { stUnflagged = 0, stFlagged = 1, stUnflagAll = 2, stFlagAll = 3 };

  AEGTable();

  // The rows: indices into the points, approximation values or none (one per row), the points and the part.
  void SetPointRows(AArray<int>* indices, AArray<double>* approximation, AEBFXYArray* points, int part);
  AEBFXYRec& PointOfRow(int row) { return (*points)((*indices)(row - 1)); }
  static int StateOf(uint16_t flags);

  // The flag operations over rows first..last (1-based).
  void FlagRows(int first, int last, void (*op)(uint16_t&));
  void ApproximateRows(int first, int last);

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  void changeCell(int row, int col) override;
  CString strCell(int row, int col) override;
  int setCellStr(int row, int col, const CString& text) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  void selectedRows(int& first, int& last) const;
  void OnRows(bool all, void (*op)(uint16_t&));
  afx_msg void OnFlagSel() { OnRows(false, FlagPoint); }
  afx_msg void OnFlagAllSel() { OnRows(false, FlagAllValues); }
  afx_msg void OnUnflagSel() { OnRows(false, UnflagPoint); }
  afx_msg void OnUnflagAllSel() { OnRows(false, UnflagAllValues); }
  afx_msg void OnFlagEvery() { OnRows(true, FlagPoint); }
  afx_msg void OnFlagAllEvery() { OnRows(true, FlagAllValues); }
  afx_msg void OnUnflagEvery() { OnRows(true, UnflagPoint); }
  afx_msg void OnUnflagAllEvery() { OnRows(true, UnflagAllValues); }
  afx_msg void OnApproxSel();
  afx_msg void OnApproxAll();
  DECLARE_MESSAGE_MAP()

  AArray<int>* indices = nullptr;
  AArray<double>* approximation = nullptr;
  AEBFXYArray* points = nullptr;
  int part = 0;
  CImageList flagImages;
};

// "Time edit table": the point table in place of control 1010, "&Close" and "Print...".
class AETBLDLG : public CDialog {
public:
  AETBLDLG(AArray<int>* indices, AArray<double>* approximation, AEBFXYArray* points, int part, CWnd* parent = nullptr);
  AEGTable table;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()
  AArray<int>* indices_;
  AArray<double>* approximation_;
  AEBFXYArray* points_;
  int part_;
};

// The time rows of the table editor; choosing a row shows its elements in the cell table of the dialog.
class AEPosTable : public ATableWnd {
public:
  void SetTimeRows(AArray<AERangePos>* rows);
  AEBFLRTable* cells = nullptr;  // the dialog's cell table

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;

protected:
  AArray<AERangePos>* rows_ = nullptr;
};

// "Table editing": the time rows at control 1021 and the cell table at 1010; OK keeps the current row's cells.
class AELRDlg : public CDialog {
public:
  AELRDlg(AArray<AESBFXYRec>* elements, AArray<AERangePos>* rows, const uint8_t* map, int n, AUVXAntenns* antennas,
          CWnd* parent = nullptr);
  AEPosTable times;
  AEBFLRTable cells;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
