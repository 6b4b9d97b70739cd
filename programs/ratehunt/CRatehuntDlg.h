// The main dialog of ratehunt (template 102): the input ZID file, the output folder, source, baseline, IF, step,
// oversampling and time range; "Run" searches on a worker while the dialog keeps dispatching, "Break" stops it.
#pragma once
#include <functional>

#include <platcore/CProgressCtrl.h>
#include <platgui/CComboBox.h>
#include <platgui/CDialog.h>

#include "RatehuntSearch.h"

class CRatehuntDlg : public CDialog, public RatehuntSearch {
public:
  explicit CRatehuntDlg(CWnd* parent = nullptr);

  // Shows the dialog's state in the controls (the first entry of each list selected).
  void FillControls();
  // Button 1006: checks, then the search on the worker.
  void RunSearch();
  // An input chosen by "Browse..." or dropped: read and shown when it reads.
  void OpenInput(const CString& path);
  // The output folder can take a new file: one created exclusively there and removed at once.
  static bool CanWriteFolder(const CString& folder);

  CProgressCtrl m_progress;
  CComboBox m_source, m_baseline, m_IF, m_oversampling;
  HICON m_hIcon = nullptr;
  // Called on the dialog's thread while a run waits (tests look at the running dialog).
  std::function<void()> m_onWaitStep;
  // Runs the graph dialog of a finished search (the default opens RatehuntGraphDlg).
  std::function<void(const AObjArray<CString>& prefixes, const CString& folder)> m_graph;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;      // Return: Run
  void OnCancel() override;  // Close, or Break during a run
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnInputBrowse();
  afx_msg void OnOutputBrowse();
  afx_msg void OnInfo();
  afx_msg void OnRun();
  afx_msg void OnDropFiles(HDROP drop);
  DECLARE_MESSAGE_MAP()

private:
  static unsigned Worker(void* self);
  void ShowOutput();
  double m_stepEdit = 60;
};
