// "Convert to IDI-File": the output name of the FITS-IDI export and the run of the writer on a thread of its
// own, the dialog pumping messages meanwhile ("Break" stops it before the next record).
#pragma once
#include <cstdint>

#include <platgui/CDialog.h>

#include "export/ExportIds.h"
#include "windows/AProgressCtrl.h"

class AUVXFile;

class AUVXtoIDIDlg : public CDialog {
public:
  enum { IDD = IDD_TO_IDI, IDC_PROGRESS = 1011, IDC_OUTPUT = 1017, IDC_BROWSE = 1028 };
  explicit AUVXtoIDIDlg(CWnd* parent = nullptr);

  CString outputName;
  int32_t cancel = 0;
  AUVXFile* zid = nullptr;  // not owned
  int running = 0;
  AProgressCtrl progress;
  int exportResult = 0;     // the last run: 1 completed, 0 cancelled, -1 failed

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

private:
  static unsigned Worker(void* self);
};
