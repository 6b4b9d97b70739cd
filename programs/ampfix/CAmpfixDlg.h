// The main dialog of ampfix (template 102): the input file, the output path, the table of the fourteen task
// kinds, the page of the selected kind, and the list of tasks to run with their statuses.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <platgui/CDialog.h>
#include <windows/AStatic.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXSources.h>

#include "ATaskItem.h"
#include "AmpfixPagesWnd.h"
#include "AmpfixSelectTaskTbl.h"
#include "AmpfixTaskTbl.h"

class CAmpfixDlg : public CDialog {
public:
  explicit CAmpfixDlg(CWnd* parent = nullptr);
  ~CAmpfixDlg() override;

  // Appends the kind to the list, or selects its row when it is listed; a kind whose page did not accept the
  // input is never added.
  void AddTask(int kind);
  afx_msg void OnUp();
  afx_msg void OnDown();
  afx_msg void OnDelete();
  afx_msg void OnRun();

  // What the list asks of a kind; tests script them. The page's Setup result, the run's check (kinds 9, 13
  // and 14 are checked only when added), and the executor of the contract of the run chain.
  virtual int SetupKind(int kind);
  virtual int CheckKind(int kind);
  virtual int RunKind(int kind, CString& inPath, CString& outPath);

  // The selected row of the task list (1-based), 0 when the list is empty.
  int SelectedTask();

  CString m_input;
  CString m_output;
  AmpfixPagesWnd m_pages;
  ATaskArray m_kinds;
  AmpfixTaskTbl m_kindTbl;
  AmpfixSelectTaskTbl m_listTbl;
  AUVXFile m_file;
  AUVXSources m_sources;
  APtrArray<ATaskItem*> m_tasks;
  AStatic m_inputLabel;
  HICON m_hIcon = nullptr;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter does not close the program: only "Close", the system menu and Escape do.
  void OnOK() override {}
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnInfo();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

private:
  // The list shown anew with (row, col) selected; the list's buttons enabled while it is not empty.
  void ShowList(int row, int col);
};
