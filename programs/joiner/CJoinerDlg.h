// The main dialog of joiner (template 102): the input list, the output path, how the visibilities
// are stored, and the merge on a worker thread while the dialog keeps dispatching.
#pragma once
#include <functional>

#include <foundation/AArray.h>
#include <platcore/CProgressCtrl.h>
#include <platcore/CString.h>
#include <platgui/CComboBox.h>
#include <platgui/CDialog.h>
#include <platgui/CListBox.h>

class MergeLog;

class CJoinerDlg : public CDialog {
public:
  explicit CJoinerDlg(CWnd* parent = nullptr);

  // Lists a path (or selects it when listed) and sets the default output name as the first path.
  void AddPath(const CString& path);
  static CString DefaultOutput(const CString& input);

  AObjArray<CString> m_paths;
  CListBox m_list;
  CProgressCtrl m_progress;
  CComboBox m_store;
  HICON m_hIcon = nullptr;
  volatile char m_break = 0;
  char m_running = 0;
  // Called on the dialog's thread after every wait step of a run (tests look at the running dialog).
  std::function<void()> m_onWaitStep;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;      // Run
  void OnCancel() override;  // Close, or Break during a run
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

private:
  void ShowMessages(const MergeLog& log);
};
