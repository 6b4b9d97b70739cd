// rebinner's windows: the source table, the main dialog (the interval editor of the current source and
// setup, the averaging mode and the output) and the progress dialog that runs the passes.
#pragma once
#include <functional>

#include <interaction/dialogs/ATimeIntervalPresent.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <interaction/tables/ASourceViewTbl.h>
#include <platgui/CListBox.h>
#include <windows/AProgressCtrl.h>

#include "RebinnerWork.h"

class RebinnerSourceTbl : public ASourceViewTbl {
public:
  RebinnerSourceArray* sources = nullptr;
  // A row change: the new 0-based index; false refuses it.
  std::function<bool(int index)> onRow;

  CString GetName(int index) override;
  int GetID(int index) override;
  int GetCheck(int index) override;
  void SetCheck(int index, int on) override;
  int IsValidSource(int index) override;

protected:
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;
};

class RebinnerDlg : public ATimeIntervalPresent {
public:
  explicit RebinnerDlg(const CString& input = CString());

  // Input path, output beside it with "_tav.zid".
  void SetInput(const CString& path);
  // The editor into the current setup; 0 after a message.
  int SaveCurrent();
  // Shows source i and its first setup.
  void ShowSource(int i);
  // Makes setup k of the current source current (after saving the editor); 0 when refused.
  int SelectSetup(int k);

  // The progress dialog, modal; IDOK when the output is complete.
  virtual INT_PTR RunWork();

  CString m_input, m_output;
  int32_t m_vector = 1;
  RebinnerSourceArray m_sources;
  RebinnerSourceTbl m_table;
  CListBox m_setups;
  int m_source = -1;
  int m_setup = -1;
  HICON m_hIcon = nullptr;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnBrowse();
  afx_msg void OnSetupChange();
  DECLARE_MESSAGE_MAP()
};

class RebinnerWorkDlg : public AThreadDialog {
public:
  explicit RebinnerWorkDlg(RebinnerDlg* owner);

  RebinnerDlg* m_owner;
  AProgressCtrl m_bars[3];  // files, setups, time

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  int Working() override;
};
