// "Weight flaging": flags, in place, every record of a file holding a value whose weight is below a threshold,
// on a worker thread that Cancel ("Break") stops.
#pragma once
#include <atomic>

#include <platgui/CDialog.h>

#include "res/resource.h"
#include "windows/AProgressCtrl.h"

class AUVXFile;

class AEWFlagDlg : public CDialog {
public:
  enum { IDD = IDD_WEIGHT_FLAG };
  explicit AEWFlagDlg(CWnd* parent = nullptr);

  CString filePath;
  std::atomic<bool> stopRequest{false};
  std::atomic<bool> running{false};
  double threshold = 0.9;
  AProgressCtrl progress;

  // A run over the file; the dialog stays open after a stop or a failed open.
  void Run();

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
};

// The worker: sets flag byte 1 on every record with a weight below the dialog's threshold; done is set when it
// ends. 0 when a record could not be read or written.
int FlagLowWeights(AEWFlagDlg* dlg, AUVXFile* file, std::atomic<int>* done);
