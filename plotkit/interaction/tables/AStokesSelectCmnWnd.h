// A pane with the list "As polarization" / "As Stokes" above the table of the Stokes or polarisation
// combinations of a file.
#pragma once
#include <cstdint>

#include "interaction/tables/AStokesTbl.h"
#include "interaction/tables/KitControls.h"
#include "windows/ABWindow.h"

class AStokesSelectCmnWnd : public ABWindow {
public:
  enum { IDC_STOKES_AS = 100, IDC_STOKES_TABLE = 101 };

  AStokesSelectCmnWnd();
  ~AStokesSelectCmnWnd() override;

  void SetParameters(AArray<AStokesMix>& chosen, AUVXStokes& stokes) { table.SetParameters(chosen, stokes); }
  void ReConstruct(const ASelectRect& sel) { table.ReConstruct(sel); }
  // A new list of the ticked combinations (the caller deletes it).
  AArray<AStokesMix>* GetMarkStokes() { return table.GetMarkStokes(nullptr); }
  // 1 when a combination is ticked, else the message "No Stokes or polarizations selected." and 0.
  int IsValidClose(int showMessages);

  APaneComboBox& AsCombo() { return asCombo; }
  AStokesTbl& Table() { return table; }

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;

  int32_t framed = 1;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSelChangeAs();
  DECLARE_MESSAGE_MAP()

  APaneComboBox asCombo;
  AStokesTbl table;
};
