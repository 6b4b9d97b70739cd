// Differential phase: the IFs to convert with one reference channel each, the dialog that picks them, and
// the rewrite that turns the chosen IFs' phases into phases relative to their reference channels.
#pragma once
#include <platgui/CDialog.h>

#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "interaction/tables/AMarkTable.h"
#include "res/resource.h"

class AUVXFile;
class CProgressCtrl;

class AEIFRefMarkTbl : public AMarkTable {
public:
  // One row per IF (one without an IF axis), all marked, reference channel 1 each.
  void SetParameters(AUVXFile* file);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void changeCell(int row, int col) override;
  int isEnableAutoComboBox(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int FillComboBox(CComboBox* list, int row, int col) override;
  int getFromComboBox(CComboBox* list, int row, int col) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;

  ABitArray marks;          // the IFs to convert
  AArray<int> references;   // 0-based reference channel of each IF
  int channels = 0;

protected:
  void Repaint();
};

// "Differential phase (reference channel)": the table over control 1010; OK needs a marked IF.
class AEIFRefMarkDlg : public CDialog {
public:
  enum { IDD = IDD_DIFF_PHASE };
  explicit AEIFRefMarkDlg(AUVXFile* file, CWnd* parent = nullptr);

  AEIFRefMarkTbl table;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// Rewrites input into output (which may be the input) through a scratch file: flagged records are dropped,
// and in every other record each marked IF's values, for every Stokes product, are turned by minus the phase
// of its reference channel (amplitudes and weights stay). 1 when the output was written; on failure it stays
// as it was.
int RewriteDifferentialPhase(const CString& input, const CString& output, const ABitArray& marks,
                             const AArray<int>& references, CProgressCtrl* progress);
