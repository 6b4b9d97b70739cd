// "Model Map": the components drawn into a 256 x 256 map over the fields of view, its field of view changed,
// and the map saved as an EXM file.
#pragma once
#include <foundation/AMatrix.h>
#include <interaction/dialogs/AComponents.h>
#include <platgui/CDialog.h>
#include <windows/AAxisWnd.h>
#include <zid/TMnMx.h>

class AMModelViewDlg : public CDialog {
public:
  enum { IDD = 142, IDC_MAP = 1038, IDC_FOV_RA = 1021, IDC_FOV_DEC = 1022, IDC_CHANGE = 1000, IDC_SAVE = 1007 };
  AMModelViewDlg(const AComponents* comps, double fovRA, double fovDec, CWnd* parent = nullptr)
      : CDialog(IDD, parent), comps(comps), fovRA(fovRA), fovDec(fovDec) {}

  // The matrix and its ranges from the components and the fields of view.
  void BuildMap();
  // The map as an EXM file; 0 when it cannot be written.
  int SaveMap(const CString& path);
  // New fields of view; the map is rebuilt only when one differs.
  void ChangeFOV(double ra, double dec);

  const AComponents* comps;
  double fovRA, fovDec;
  AMatrix<float> map;
  TMinMax range{};
  int builds = 0;
  AAxisWnd view;

protected:
  BOOL OnInitDialog() override;
  void ShowFOV();
  void ShowMap();
  afx_msg void OnChange();
  afx_msg void OnSave();
  DECLARE_MESSAGE_MAP()
};
