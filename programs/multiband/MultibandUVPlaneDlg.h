// "UV-Plane" (template 129): the multi-frequency coverage of the listed files and their selected setups,
// printing, and the hand-off of the selection to the imager.
#pragma once
#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <platcore/CString.h>
#include <platgui/CDialog.h>
#include <zid/AUVXFqTbl.h>

#include "AUVPLaneWnd.h"
#include "MultibandHandOff.h"

class AUVPGraph;

class MultibandUVPlaneDlg : public CDialog {
public:
  explicit MultibandUVPlaneDlg(CWnd* parent = nullptr);

  // The main dialog's arrays (it outlives this dialog) and its numbers.
  void SetParameters(const AObjArray<CString>& paths, const AObjArray<AUVXFqTbl>& tables,
                     const AObjArray<ABitArray>& selections, const AArray<int>& sources, double lowest,
                     double highest, double uMax, double vMax);

  AUVPLaneWnd plane;
  AUVPGraph* graph = nullptr;  // owned by the plane's axis
  CString handOffFolder;       // the imager's folder, ending in "/"
  int imagerWaitMs = 10000;
  MfsHandOffResult lastHandOff;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPrint();
  afx_msg void OnTransmit();
  DECLARE_MESSAGE_MAP()

  const AObjArray<CString>* paths_ = nullptr;
  const AObjArray<AUVXFqTbl>* tables_ = nullptr;
  const AObjArray<ABitArray>* selections_ = nullptr;
  const AArray<int>* sources_ = nullptr;
  double lowest_ = 0, highest_ = 0, uMax_ = 0, vMax_ = 0;
};
