// "MME": the maximum-entropy run of a project, its weights, flux and optional SEFD file; the run goes on a
// worker thread, "Break" stops it, and only a finished run closes the dialog.
#pragma once
#include <interaction/dialogs/AThreadDialog.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>

#include "analysis/AMMEngine.h"

class AIMMEDlg : public AThreadDialog {
  DECLARE_DYNAMIC(AIMMEDlg)
public:
  enum {
    IDD = 221,
    IDC_FLUX = 1042,
    IDC_ALPHA1 = 1043,
    IDC_ALPHA2 = 1044,
    IDC_USE_SEFD = 1016,
    IDC_SEFD_PATH = 1049,
    IDC_BROWSE = 1011,
    IDC_PROGRESS = 1055,
    IDC_ITERATION = 1050,
    IDC_POINTS = 1051,
    IDC_EXECUTE = 1009
  };
  explicit AIMMEDlg(CWnd* parent = nullptr);

  // The run: paths, parameters, the dirty map's ranges and size; flux, weights and the SEFD choice are edited.
  AMMEJob job;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
  int Working() override;
  void EndThread(int result) override;
  afx_msg void OnExecute();
  afx_msg void OnUseSEFD();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

  void EnableSEFD();
  AProgressCtrl progress;
  AStatic sefdText;
  int result = 1;  // of the last worker
};
