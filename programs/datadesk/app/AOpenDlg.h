// The Open dialog: a source file and the output that will be edited, by default a numbered working copy beside
// the source; the copy is made with a progress dialog before the dialog closes.
#pragma once
#include <atomic>

#include <platgui/CDialog.h>

#include "interaction/dialogs/AThreadDialog.h"
#include "res/resource.h"
#include "windows/AProgressCtrl.h"

// obs.zid gives obs_00.ZID, obs_07.zid obs_08.ZID, obs_a.zid obs_a_00.ZID, obs_.zid obs_01.ZID; a name with "*"
// stays as it is.
CString DeriveOutputName(const CString& source);

// The two paths name one file (compared by file identity, so letter case, relative folders and links count).
bool IsSameFile(const CString& a, const CString& b);

class AOpenDlg : public CDialog {
public:
  enum { IDD = IDD_OPEN };
  explicit AOpenDlg(CWnd* parent = nullptr);

  CString sourcePath = "*.ZID";
  CString outputPath = "*.ZID";

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSourceChange();
  afx_msg void OnBrowseSource();
  afx_msg void OnBrowseOutput();
  afx_msg void OnAsSource();
  DECLARE_MESSAGE_MAP()
};

class ACopyDlg : public AThreadDialog {
public:
  enum { IDD = IDD_COPY };
  explicit ACopyDlg(CWnd* parent = nullptr);

  int showMessages = 1;
  // Cancel pressed, also before the worker started (the base clears its stop flag when the worker starts).
  std::atomic<int> cancelled{0};
  AProgressCtrl progress;
  CString source;
  CString destination;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int Working() override;
  void OnCancel() override;
};

// The copy of ACopyDlg: through a scratch file beside the destination that replaces it only when every piece
// was read and written; a stop or a failure removes the scratch file and leaves the destination as it was.
int CopyFileWithProgress(ACopyDlg& dlg);
