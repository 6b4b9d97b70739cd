// gapfill's main dialog (template 102): the input and output paths, the engine's parameters, two bars and a
// status line; "Run" starts the worker, "Done" reads "Break" while it runs and only stops it then.
#pragma once
#include <atomic>

#include <interaction/dialogs/AThreadDialog.h>
#include <platcore/CString.h>
#include <windows/AProgressCtrl.h>

#include "GapfillRun.h"

class CGapfillDlg : public AThreadDialog {
public:
  explicit CGapfillDlg(CWnd* parent = nullptr);

  // The input path shown, the output beside it with "_apx", and the default dt of the file.
  void SetInput(const CString& path);
  // The default dt of the input into "dt: " (kept when the input gives none).
  void FillStep();
  // Writes the settings file; paths that do not fit it are reported once in the status line.
  void SaveSettings();

  // The graph dialog of a filled series, modal (called on the worker); 0 when it was ended by "Break".
  virtual int ShowGraph(AIDRN& series, const CString& title, const GapfillParams& params);

  // Empty until chosen or read from the settings.
  CString m_input;
  CString m_output;
  HICON m_hIcon = nullptr;
  AProgressCtrl m_bars[2];  // baselines, resorting
  GapfillParams m_params;
  std::atomic<int> m_graphOn{0};  // Graph as clicked, read by the worker
  CString settingsPath;           // the settings file; the program's folder by default
  int longPathSaid = 0;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  int Working() override;
  void EndThread(int result) override;
  void SendAboutStartThread() override;
  void OnCancel() override;
  void OnOK() override;

  afx_msg void OnRun();
  afx_msg void OnBrowseInput();
  afx_msg void OnBrowseOutput();
  afx_msg void OnGraphClick();
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

private:
  void ShowPaths();
  void Finish();
};
